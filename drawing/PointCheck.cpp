/*
 * Caches the body through which DrawController moves the marker.
 */
#include "drawing/PointCheck.h"

void PointCheck::Awake() { rb = GetComponent<engine::Body2D>(); }
