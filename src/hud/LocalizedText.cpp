/*
 * Compares version numbers each frame, so the table lookup and text change run only when the
 * localisation version differs from the one last shown.
 */
#include "hud/LocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Text.h"

void LocalizedText::Update() {
  if (shownVersion_ != Localization::Version()) Refresh();
}

void LocalizedText::Refresh() {
  shownVersion_ = Localization::Version();
  if (Text* text = GetComponent<Text>()) text->SetText(Localization::Get(term));
}
