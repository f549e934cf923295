#include "NearbyCandidates.h"
#include "TreeWalk.h"

void FNearbyCandidates::Fill(const btDbvtBroadphase& Broadphase, const btVector3& Min, const btVector3& Max, uint64 TreeVersion,
                             std::vector<const btDbvtNode*>& Stack)
{
    Entries.clear();
    for (const btDbvt& Tree : Broadphase.m_sets)
    {
        VNTreeWalk::InBoxLeaves(Tree, Min, Max, Stack, [this](const btDbvtNode* Leaf) {
            Entries.push_back({Leaf->volume, VNTreeWalk::ProxyOf(Leaf)});
        });
    }
    KeptMin = Min;
    KeptMax = Max;
    Version = TreeVersion;
    bKept = true;
}
