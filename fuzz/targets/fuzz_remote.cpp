/*
 * Makes the remote configuration entry a fuzz target of its own.
 */
#include "fuzz/FuzzEntries.h"
#include "fuzz/targets/FuzzTarget.h"

INKGUARD_FUZZ_TARGET(FuzzRemoteConfigInput)
