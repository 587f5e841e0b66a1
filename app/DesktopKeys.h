#pragma once
// The keys a desktop player expects in the game's window: Escape closes the popup on top or goes
// back a screen (the level to the home screen, the level picker to the home screen), R plays
// the level again from its start as its Restart button does. F11 is the window's own.
class GameSession;

/// Acts on this frame's keys (scene.input().keys(), read after the frame) as the buttons would
/// be pressed. True when an Escape found nothing to close nor a screen to go back from.
bool HandleDesktopKeys(GameSession& game);
