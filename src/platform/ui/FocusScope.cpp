/*
 * Puts the scope on the navigator's list while enabled, starting from its firstSelected.
 */
#include "platform/ui/FocusScope.h"

#include "platform/ui/UiSystem.h"

void FocusScope::OnEnable() {
  focused_ = firstSelected;
  UiSystem::Get().focus().Open(*this);
}

void FocusScope::OnDisable() {
  if (auto* ui = Engine::GetSystem<UiSystem>()) ui->focus().Close(*this);
}
