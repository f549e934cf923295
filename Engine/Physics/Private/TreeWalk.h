// Walks of Bullet's broadphase trees (the dynamic AABB trees of its dbvt
// broadphase): along a path, nearest node first, skipping every node that
// begins beyond the best hit found so far; and through a box. Leaves are
// handed over as the collision proxies they belong to.
#pragma once
#include "CollisionWorld.h"

#include "Core/MathUtil.h"

#include <vector>

namespace VNTreeWalk
{
struct FPath
{
    FPath(const FVector& InStart, const FVector& InDelta) : Start(InStart), Delta(InDelta)
    {
        const double D[3] = {Delta.X, Delta.Y, Delta.Z};
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            bParallel[Axis] = FMath::Abs(D[Axis]) < 1e-12;
            Inverse[Axis] = bParallel[Axis] ? 0.0 : 1.0 / D[Axis];
        }
    }

    FVector Start;
    FVector Delta;
    // The moving shape's box around its centre (zero for a line).
    btVector3 ShapeMin = btVector3(0, 0, 0);
    btVector3 ShapeMax = btVector3(0, 0, 0);
    double Inverse[3];
    bool bParallel[3];
};


inline FCollisionProxy* ProxyOf(const btDbvtNode* Leaf)
{
    const auto* Handle = static_cast<const btBroadphaseProxy*>(Leaf->data);
    return static_cast<FCollisionProxy*>(static_cast<const btCollisionObject*>(Handle->m_clientObject)->getUserPointer());
}

// The fraction of the path at which the shape's box enters the node's box, if before MaxFraction.
inline bool EntersBefore(const btDbvtVolume& Volume, const FPath& Path, double MaxFraction, double& OutEnter)
{
    const btVector3 Min = Volume.Mins() - Path.ShapeMax;
    const btVector3 Max = Volume.Maxs() - Path.ShapeMin;
    double Enter = 0.0;
    double Exit = MaxFraction;
    const double S[3] = {Path.Start.X, Path.Start.Y, Path.Start.Z};
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Path.bParallel[Axis])
        {
            if (S[Axis] < Min[Axis] || S[Axis] > Max[Axis])
            {
                return false;
            }
            continue;
        }
        double Near = (Min[Axis] - S[Axis]) * Path.Inverse[Axis];
        double Far = (Max[Axis] - S[Axis]) * Path.Inverse[Axis];
        if (Near > Far)
        {
            std::swap(Near, Far);
        }
        Enter = FMath::Max(Enter, Near);
        Exit = FMath::Min(Exit, Far);
        if (Enter > Exit)
        {
            return false;
        }
    }
    OutEnter = Enter;
    return true;
}

// Visit(Proxy) may lower MaxFraction (to its best blocking hit) as it goes.
template <class FVisit>
void AlongPath(const btDbvt& Tree, const FPath& Path, double& MaxFraction, std::vector<FTreePathEntry>& Stack, FVisit&& Visit)
{
    double RootEnter = 0.0;
    if (!Tree.m_root || !EntersBefore(Tree.m_root->volume, Path, MaxFraction, RootEnter))
    {
        return;
    }
    Stack.clear();
    Stack.push_back({Tree.m_root, RootEnter});
    while (!Stack.empty())
    {
        const FTreePathEntry Entry = Stack.back();
        Stack.pop_back();
        // The best hit may have come closer since this node was pushed.
        if (Entry.Enter > MaxFraction)
        {
            continue;
        }
        const btDbvtNode* Node = Entry.Node;
        if (Node->isleaf())
        {
            Visit(ProxyOf(Node));
            continue;
        }
        // Nearer child on top of the stack, so it is searched first.
        double EnterA = 0.0;
        double EnterB = 0.0;
        const bool bA = EntersBefore(Node->childs[0]->volume, Path, MaxFraction, EnterA);
        const bool bB = EntersBefore(Node->childs[1]->volume, Path, MaxFraction, EnterB);
        if (bA && bB)
        {
            const bool bAFirst = EnterA <= EnterB;
            Stack.push_back(bAFirst ? FTreePathEntry{Node->childs[1], EnterB} : FTreePathEntry{Node->childs[0], EnterA});
            Stack.push_back(bAFirst ? FTreePathEntry{Node->childs[0], EnterA} : FTreePathEntry{Node->childs[1], EnterB});
        }
        else if (bA)
        {
            Stack.push_back({Node->childs[0], EnterA});
        }
        else if (bB)
        {
            Stack.push_back({Node->childs[1], EnterB});
        }
    }
}

// Visit(Leaf) for each leaf whose box meets Min .. Max.
template <class FVisit>
void InBoxLeaves(const btDbvt& Tree, const btVector3& Min, const btVector3& Max, std::vector<const btDbvtNode*>& Stack, FVisit&& Visit)
{
    const btDbvtVolume Box = btDbvtVolume::FromMM(Min, Max);
    if (!Tree.m_root || !Intersect(Tree.m_root->volume, Box))
    {
        return;
    }
    // The stack is borrowed for the walk: a local nothing else can reach stays in registers.
    std::vector<const btDbvtNode*> Waiting;
    Waiting.swap(Stack);
    Waiting.clear();
    const btDbvtNode* Node = Tree.m_root;
    for (;;)
    {
        if (Node->isleaf())
        {
            Visit(Node);
            if (Waiting.empty())
            {
                break;
            }
            Node = Waiting.back();
            Waiting.pop_back();
            continue;
        }
        // Both children are tested here, so their boxes load together and a miss never takes a
        // turn on the stack. The second child is searched first; only the first ever waits.
        const btDbvtNode* First = Node->childs[0];
        const btDbvtNode* Second = Node->childs[1];
        const bool bFirst = Intersect(First->volume, Box);
        const bool bSecond = Intersect(Second->volume, Box);
        if (bFirst && bSecond)
        {
            Waiting.push_back(First);
            Node = Second;
        }
        else if (bFirst || bSecond)
        {
            Node = bSecond ? Second : First;
        }
        else if (!Waiting.empty())
        {
            Node = Waiting.back();
            Waiting.pop_back();
        }
        else
        {
            break;
        }
    }
    Stack.swap(Waiting);
}

template <class FVisit>
void InBox(const btDbvt& Tree, const btVector3& Min, const btVector3& Max, std::vector<const btDbvtNode*>& Stack, FVisit&& Visit)
{
    InBoxLeaves(Tree, Min, Max, Stack, [&Visit](const btDbvtNode* Leaf) { Visit(ProxyOf(Leaf)); });
}
} // namespace VNTreeWalk
