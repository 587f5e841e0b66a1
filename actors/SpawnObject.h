#pragma once
// A hook for code that wants to be told when a spawn is done.
#include "engine/core/Scene.h"

template <class T>
class ISpawn {
public:
    virtual ~ISpawn() = default;
    virtual void OnSpawnDone(T objSpawn) = 0;
};

class SpawnObject : public engine::Behaviour, public ISpawn<SpawnObject*> {
public:
    /// Calls SpawnDone; the argument is not used.
    void OnSpawnDone(SpawnObject*) override { SpawnDone(); }
    /// Does nothing here; subclasses fill it.
    virtual void SpawnDone() {}
};
