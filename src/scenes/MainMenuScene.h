// Scene 1, the menu: the run-wide managers (profile, modes, the vehicle lists) are made here, and a
// quick-start panel offers the last mode and car played until the garage is in.
#pragma once

void BuildMainMenuScene();
