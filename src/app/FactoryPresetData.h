#pragma once

// The factory presets compiled into the program: complete preset files, each looked up by its
// resource name (its file name with spaces and dots turned into underscores) and installed under its
// file name. The bytes are made at build time by resources/factory; read-only, safe from any thread.
namespace FactoryPresetData
{
/** Number of presets. */
extern const int namedResourceListSize;

/** The resource names ("Kestro_Bass_Hooks_01_zlp" ... "Zero_State_zlp"), ended by a null entry. */
extern const char* namedResourceList[];

/** The file name of each resource, in the same order, ended by a null entry. */
extern const char* fileNames[];

/** The resource names under the name the installation uses. */
inline const char* const* const resourceNames = namedResourceList;

/** The bytes of a preset and their count; null and 0 for a name outside the set. Names are found by
    a hash of their bytes (31 × hash + each byte as a signed value). */
const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);
} // namespace FactoryPresetData
