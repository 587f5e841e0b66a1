#pragma once
// Template registration of the flow's component types, and of the whole game's.

/// Registers Level, LevelManager, CountDown and GameController for templates. Idempotent.
void RegisterFlowTypes();

/// Registers every component type the game's templates may use (the engine's too). Idempotent.
void RegisterGameTypes();
