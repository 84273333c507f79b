// What the kernel offers the rest of the platform beyond the public calls.
#pragma once

namespace kernel {

// Procedure instances made by MakeProcInstance and not yet freed.
int LiveProcInstances();

}  // namespace kernel
