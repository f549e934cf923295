// FNearbyCandidates: the broadphase's leaves in a box around the last small query,
// with their boxes, kept while nothing in Bullet's trees has changed since. A
// character's queries of one step (its move, its floor search, a step up) lie close
// together, so all but the first read this short list instead of walking both trees
// from their roots. The list holds only what the trees would have handed over, so a
// query finds exactly what a walk would. Owned by its FCollisionWorld, which says
// when the trees change.
// The fixed tree (walls, floors) rarely changes, so a mover also keeps that tree's
// leaves in a wide box around itself across frames (FFixedLeaves, in its own
// proxy): while the fixed tree is as it was, its list stands in for that tree's walk.
#pragma once
#include "BulletTypes.h"

#include <span>
#include <vector>

struct FCollisionProxy;

struct FNearbyLeaf
{
    btDbvtVolume Volume;
    FCollisionProxy* Proxy;
};

// The fixed tree's leaves meeting Min .. Max, as that tree stood at Version (versions are unique
// across worlds, so a list never answers for a world it was not gathered in).
struct FFixedLeaves
{
    std::vector<FNearbyLeaf> Leaves;
    btVector3 Min = btVector3(0, 0, 0);
    btVector3 Max = btVector3(0, 0, 0);
    uint64 Version = 0;
};

// One change of a world's fixed tree: the version it made and the box of the leaf it put in or took
// out (bWhole: the tree was rebuilt). An insert or a removal leaves every other leaf where a walk
// hands it over, so a mover's kept leaves stay good across the changes whose boxes miss theirs.
struct FFixedChange
{
    uint64 Version = 0;
    btDbvtVolume Volume;
    bool bWhole = true;
};

class FNearbyCandidates
{
public:
    // True when Min .. Max lies inside the kept box and the trees are as they were.
    bool Covers(const btVector3& Min, const btVector3& Max, uint64 TreeVersion) const
    {
        return bKept && Version == TreeVersion && KeptMin.x() <= Min.x() && KeptMin.y() <= Min.y() && KeptMin.z() <= Min.z() &&
               Max.x() <= KeptMax.x() && Max.y() <= KeptMax.y() && Max.z() <= KeptMax.z();
    }

    // Keeps the leaves of both trees that meet Min .. Max. The fixed tree's come from MoverLeaves
    // when given and still good for FixedVersion, that is when every change since they were
    // gathered (FixedChanges: the latest of the world's, oldest first) missed their box; they are
    // gathered again first when not.
    void Fill(const btDbvtBroadphase& Broadphase, const btVector3& Min, const btVector3& Max, uint64 TreeVersion,
              std::vector<const btDbvtNode*>& Stack, FFixedLeaves* MoverLeaves, uint64 FixedVersion,
              std::span<const FFixedChange> FixedChanges);

    // Visit(Proxy) for each kept leaf whose box meets Min .. Max.
    template <class FVisit>
    void InBox(const btVector3& Min, const btVector3& Max, FVisit&& Visit) const
    {
        const btDbvtVolume Box = btDbvtVolume::FromMM(Min, Max);
        for (const FNearbyLeaf& Entry : Entries)
        {
            if (Intersect(Entry.Volume, Box))
            {
                Visit(Entry.Proxy);
            }
        }
    }

private:
    std::vector<FNearbyLeaf> Entries;
    btVector3 KeptMin = btVector3(0, 0, 0);
    btVector3 KeptMax = btVector3(0, 0, 0);
    uint64 Version = 0;
    bool bKept = false;
};
