// Built with AVX2 (see CMakeLists.txt): reached only through FrameKernels::forPath.
#include "product/dsp/FrameLaws.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideFrames.h"

namespace wide_kernels
{
    // Four mono frames, or two stereo frames, to a register.
    void useFrameKernelsAvx2 (FrameKernels<double>& kernels) noexcept { useWideFrames<double, WideSample<4>> (kernels); }
    void useFrameKernelsAvx2 (FrameKernels<S_Sample>& kernels) noexcept { useWideFrames<S_Sample, WideSample<4>> (kernels); }
}
#endif
