/* A module with the entry points a VST3 host looks for, misbehaving on purpose. */
#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

#define EXPORTED __attribute__ ((visibility ("default")))

EXPORTED int ModuleEntry (void* handle)
{
    (void) handle;
    return 1;
}

EXPORTED int ModuleExit (void)
{
    return 1;
}

#if defined(KESTRO_MISBEHAVIOUR_crash)
int* volatile kestroNowhere = NULL;
#endif

#if defined(KESTRO_MISBEHAVIOUR_stall)
static int kestroCalls = 0;
#endif

EXPORTED void* GetPluginFactory (void)
{
#if defined(KESTRO_MISBEHAVIOUR_stall)
    /* Nothing the first time; every later call waits until the file the test names exists. */
    const char* release = getenv ("KESTRO_TEST_STALL_RELEASE");

    if (kestroCalls++ > 0 && release != NULL)
        while (access (release, F_OK) != 0)
            usleep (20000);
#elif defined(KESTRO_MISBEHAVIOUR_crash)
    *kestroNowhere = 1;
#elif defined(KESTRO_MISBEHAVIOUR_hang)
    for (;;)
        sleep (1);
#elif defined(KESTRO_MISBEHAVIOUR_slow)
    sleep (2);
#endif
    return NULL;
}
