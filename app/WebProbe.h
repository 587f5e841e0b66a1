#pragma once
// What the browser build's page test reads from the running game (scripts/web-test): where a
// button or a point of the level is on the canvas, which objects are up, which level is next.
// Functions the page calls by name (inkguard_probe_*); nothing in the desktop build.
class GameSession;

/// The game the page's calls read; null before it is built.
void SetProbedGame(GameSession* game);
