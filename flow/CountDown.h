#pragma once
// The level's countdown: shows the seconds left and asks for the judgement once per attempt.
#include "flow/Singleton.h"

class CountDown : public Singleton<CountDown> {
public:
    float timer = 5;  // seconds left
    bool endGame = false;
    void setTimeMax(float value) { timer = value; }

    void Update() override;
};
