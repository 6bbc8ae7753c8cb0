#pragma once
// The one place that makes a line study from its four-character type code.

#include <cstdint>
#include <memory>

class BStream;
class CLineStudy;

namespace vexil {
class EventTarget;
} // namespace vexil

// A new study of the code's kind: a copy of source when given (its id kept), else the
// stored study read from stream (keepId: its stored id), else a default one. A given
// target becomes the study's event target (a copy without one keeps the source's).
// Empty for a code no kind has (case counts), and then nothing is read; stream errors
// pass through.
std::shared_ptr<CLineStudy> CreateLineStudy(int32_t typeCode, const CLineStudy* source, BStream* stream,
                                            vexil::EventTarget* target, bool keepId);
