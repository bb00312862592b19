// Scene 1, the menu: the run-wide managers (profile, modes, the vehicle lists, ads) are made here, then the
// garage: the showroom, the menu camera, the views and their chain, the cash bar, the hint line and the
// fades. A game asked for on the command line goes straight on through the managers instead.
#pragma once

void BuildMainMenuScene();
