#pragma once

// Everything a caller of the serialization library needs.
#include "vorn/ElementTree.h"
#include "vorn/Fnv1a.h"
#include "vorn/Key.h"
#include "vorn/Reader.h"
#include "vorn/SerializationElementIdError.h"
#include "vorn/SerializationElementNotFoundError.h"
#include "vorn/SerializationElementTypeError.h"
#include "vorn/SerializationError.h"
#include "vorn/SerializationFormatError.h"
#include "vorn/Writer.h"
