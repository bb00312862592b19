// The delivery mode's pieces of the gameplay scene: its manager, the template of a delivery location (the
// drop zone prop with its trigger) and the scene's one package. Outside the delivery mode they switch
// themselves off before their first frame.
#pragma once

class DeliveryModeManager;

/// Builds them into the scene being assembled; the manager, or null when the props are missing (logged).
DeliveryModeManager* BuildDeliveryMode();
