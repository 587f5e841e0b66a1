#pragma once
// A holder the layout may place on the menu; it has neither fields nor behaviour of its own.
#include "engine/core/Scene.h"

class MenuEditor : public engine::Behaviour {};
