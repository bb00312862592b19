/*
 * Creates the manager as shared, since handles hold it weakly.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Time.h"

TweenSystem::TweenSystem()
    : manager_(std::make_shared<TweenManager>(&Time::time, &Time::unscaledTime)) {}
