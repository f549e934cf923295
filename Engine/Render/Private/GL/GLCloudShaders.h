// GLSL of the cloud passes (GL/GLVolumes.h), each drawn over the whole viewport
// with VNShaders::ScreenVertex:
//   CloudDepthFragment   the scene's depth at the march's reduced size: of each
//                        uReduce x uReduce block the nearest distance (cm along the
//                        view's forward);
//   CloudMarchFragment   at that size, each pixel's ray marched once, front to
//                        back, through every volume of the pass it meets (up to
//                        MaxVolumesPerPass), until the scene's depth, full opacity or
//                        its last step; steps grow with the distance and stretch to
//                        reach the end in the steps left; the medium is sampled once
//                        a step. Built for pack clouds or our own (CloudMarch);
//   CloudUpsampleFragment the marched clouds over the frame, each pixel weighing the
//                        marched pixel it lies in and that one's four neighbours by
//                        nearness and by how alike their depth is to its own, so
//                        clouds stay off what stands before them.
#pragma once
#include <string>

namespace VNCloudShaders
{
constexpr int MaxVolumesPerPass = 4;
constexpr int MaxLightsPerPass = 8;

extern const char* const CloudDepthFragment;
// The march's source for pack clouds or our own, a number of volumes (1..MaxVolumesPerPass) and of
// lights (0..MaxLightsPerPass).
std::string CloudMarch(bool bPack, int Volumes, int Lights);
extern const char* const CloudUpsampleFragment;
} // namespace VNCloudShaders
