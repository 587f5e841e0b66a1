#pragma once

/// Registers every component type the game's templates may use (the engine's too). Idempotent.
void RegisterGameTypes();
