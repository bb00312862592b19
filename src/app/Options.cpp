#include "platform/core/Engine.h"
