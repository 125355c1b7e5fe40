/*
 * Fails the build if the hash of one fixed input changes.
 */
#include "vorn/Fnv1a.h"

static_assert (vorn::fnv1a ("") == 0x811C9DC5u);
