/* A module with the entry points a VST3 host looks for, misbehaving on purpose. */
#include <stddef.h>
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

EXPORTED void* GetPluginFactory (void)
{
#if defined(KESTRO_MISBEHAVIOUR_crash)
    *kestroNowhere = 1;
#elif defined(KESTRO_MISBEHAVIOUR_hang)
    for (;;)
        sleep (1);
#elif defined(KESTRO_MISBEHAVIOUR_slow)
    sleep (2);
#endif
    return NULL;
}
