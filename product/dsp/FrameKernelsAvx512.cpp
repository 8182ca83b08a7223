// Built with AVX-512 (see CMakeLists.txt): reached only through FrameKernels::forPath.
#include "product/dsp/FrameLaws.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideFrames.h"

namespace wide_kernels
{
    // Eight mono frames, or four stereo frames, to a register.
    void useFrameKernelsAvx512 (FrameKernels<double>& kernels) noexcept { useWideFrames<double, WideSample<8>> (kernels); }
    void useFrameKernelsAvx512 (FrameKernels<S_Sample>& kernels) noexcept { useWideFrames<S_Sample, WideSample<8>> (kernels); }
}
#endif
