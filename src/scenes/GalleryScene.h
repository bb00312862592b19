// The renderer and UI showcase (build index 5).
#pragma once

void BuildGalleryScene();
