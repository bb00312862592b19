/*
 * Keeps the audio system's listeners in the order they were enabled, so that the last entry is the
 * newest.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

void AudioListener::OnEnable() {
  auto& list = AudioSystem::Get().listeners_;
  // Removing itself first lets a listener enabled again move to the end without a duplicate.
  std::erase_if(list, [&](const Ref<AudioListener>& l) { return !l || l.get() == this; });
  list.emplace_back(this);
}

void AudioListener::OnDisable() {
  // Looks the system up without creating one, unlike Get.
  if (AudioSystem* sys = Engine::GetSystem<AudioSystem>()) {
    std::erase_if(sys->listeners_, [&](const Ref<AudioListener>& l) { return !l || l.get() == this; });
  }
}
