/*
 * Launches a body found in Start; without one, Fire does nothing.
 */
#include "actors/Bullets.h"

void Bullets::Start() { rb = GetComponent<engine::Body2D>(); }

void Bullets::Fire(engine::Vec2 force) {
    if (!rb) return;
    rb->AddForce(force * kFireForceScale);
    rb->setGravityScale(1);
}
