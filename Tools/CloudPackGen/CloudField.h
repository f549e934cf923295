// The shipped cloud pack's density: a tube of lumpy cloud around a clear
// middle that the corridor runs through (along Y), slowly churning over a loop
// of frames. Whole-number arithmetic only, so every machine and compiler
// writes the same bytes.
#pragma once
#include "Render/VolumePackFormat.h"

namespace VNCloudField
{
// The pathway's pack: 24 x 48 x 16 voxels a frame, 8 frames, each voxel standing for 8 of the
// texture's own (the frame transform's scale).
FVolumePack MakePathwayPack();
} // namespace VNCloudField
