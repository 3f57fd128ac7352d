// The parameter ids the units answer: buffer size, direction and whether
// they address the unit or the probe on the selected port.
#pragma once

namespace kovlink::sim {

enum class ParameterAccess { ReadOnly, WriteOnly, ReadWrite };

struct ParameterInfo {
    int size;
    ParameterAccess access;
    bool probe; // addresses the probe on the selected port
};

// Null for an id the units do not know.
const ParameterInfo* parameterInfo(int id);

inline bool isReadable(const ParameterInfo& info)
{
    return info.access != ParameterAccess::WriteOnly;
}

inline bool isWritable(const ParameterInfo& info)
{
    return info.access != ParameterAccess::ReadOnly;
}

} // namespace kovlink::sim
