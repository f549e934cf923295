#include "NearbyCandidates.h"
#include "TreeWalk.h"

#include <algorithm>

namespace
{
// A mover's fixed leaves reach this far beyond the box it first needed, so it walks some metres
// before it gathers them again.
constexpr double FixedLeavesMargin = 200.0;

bool Inside(const btVector3& Min, const btVector3& Max, const btVector3& OuterMin, const btVector3& OuterMax)
{
    return OuterMin.x() <= Min.x() && OuterMin.y() <= Min.y() && OuterMin.z() <= Min.z() && Max.x() <= OuterMax.x() &&
           Max.y() <= OuterMax.y() && Max.z() <= OuterMax.z();
}
// Whether Leaves, gathered at some version of the fixed tree, are what a walk of their box hands over
// now: the changes since are all known, and none of them touched their box.
bool Untouched(const FFixedLeaves& Leaves, std::span<const FFixedChange> Changes)
{
    const auto Since = std::lower_bound(Changes.begin(), Changes.end(), Leaves.Version,
                                        [](const FFixedChange& Change, uint64 Version) { return Change.Version < Version; });
    if (Since == Changes.end() || Since->Version != Leaves.Version)
    {
        return false;
    }
    const btDbvtVolume Box = btDbvtVolume::FromMM(Leaves.Min, Leaves.Max);
    return std::none_of(Since + 1, Changes.end(), [&Box](const FFixedChange& Change) { return Change.bWhole || Intersect(Change.Volume, Box); });
}
} // namespace

void FNearbyCandidates::Fill(const btDbvtBroadphase& Broadphase, const btVector3& Min, const btVector3& Max, uint64 TreeVersion,
                             std::vector<const btDbvtNode*>& Stack, FFixedLeaves* MoverLeaves, uint64 FixedVersion,
                             std::span<const FFixedChange> FixedChanges)
{
    Entries.clear();
    const auto Keep = [this](const btDbvtNode* Leaf) { Entries.push_back({Leaf->volume, VNTreeWalk::ProxyOf(Leaf)}); };
    // The moving tree first, then the fixed one: the order a walk of both hands them over in.
    VNTreeWalk::InBoxLeaves(Broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET], Min, Max, Stack, Keep);
    const btDbvt& Fixed = Broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
    if (!MoverLeaves)
    {
        VNTreeWalk::InBoxLeaves(Fixed, Min, Max, Stack, Keep);
    }
    else
    {
        if (MoverLeaves->Version != FixedVersion && Inside(Min, Max, MoverLeaves->Min, MoverLeaves->Max) &&
            Untouched(*MoverLeaves, FixedChanges))
        {
            MoverLeaves->Version = FixedVersion;
        }
        if (MoverLeaves->Version != FixedVersion || !Inside(Min, Max, MoverLeaves->Min, MoverLeaves->Max))
        {
            const btVector3 Margin(FixedLeavesMargin, FixedLeavesMargin, FixedLeavesMargin);
            MoverLeaves->Leaves.clear();
            MoverLeaves->Min = Min - Margin;
            MoverLeaves->Max = Max + Margin;
            MoverLeaves->Version = FixedVersion;
            VNTreeWalk::InBoxLeaves(Fixed, MoverLeaves->Min, MoverLeaves->Max, Stack, [MoverLeaves](const btDbvtNode* Leaf) {
                MoverLeaves->Leaves.push_back({Leaf->volume, VNTreeWalk::ProxyOf(Leaf)});
            });
        }
        // A walk keeps its leaves in one order whatever box it is given: the wider list, cut down
        // to this box, is what a walk of this box would hand over.
        const btDbvtVolume Box = btDbvtVolume::FromMM(Min, Max);
        for (const FNearbyLeaf& Leaf : MoverLeaves->Leaves)
        {
            if (Intersect(Leaf.Volume, Box))
            {
                Entries.push_back(Leaf);
            }
        }
    }
    KeptMin = Min;
    KeptMax = Max;
    Version = TreeVersion;
    bKept = true;
}
