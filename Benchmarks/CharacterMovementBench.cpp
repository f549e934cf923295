// One character's movement step at 60 Hz, walking a circle of 10 m radius, on
// flat ground and through the field of 1,000 boxes (it runs into boxes, slides
// along them and climbs the low ones). Beside it, in the same run and scene,
// Bullet's own btKinematicCharacterController with the same capsule, step
// height and walking speed. Both take the same steps through the field; beside
// the cost, each reports how far it got per step, how often it was held, and how
// often it ended a step inside a box.
#include "BoxFieldScene.h"

#include "Movement/Character.h"

#include "World/CollisionScene.h"
#include "World/CollisionShape.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletCollisionCommon.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;
constexpr double WalkRadius = 1000.0;
constexpr double WalkSpeed = 600.0;
// Both walkers take the same steps through the field (about five and a half minutes of walking),
// so their stuck shares compare the same path of wishes, not how fast each is.
constexpr int64 BoxFieldSteps = 20000;

// The walking direction at a frame: round the circle in about 10 s.
FVector DirectionAt(int64 Frame)
{
    const double Angle = static_cast<double>(Frame) * FrameTime * WalkSpeed / WalkRadius;
    return FVector(-std::sin(Angle), std::cos(Angle), 0.0);
}

// How deep into a box a walker may end a step before it counts as inside, cm.
constexpr double InsideTolerance = 0.1;

// How many of the walker's step ends (capsule centres) leave the capsule more than the tolerance
// inside a box of the field, by our collision scene: a walker that never enters a box has none.
int64 CountInside(const std::vector<FVector>& Ends)
{
    UWorld* World = MakeBenchWorld(true);
    const UCollisionScene* Scene = UCollisionScene::Get(World);
    const FCollisionShape Shrunk = FCollisionShape::MakeCapsule(VNMovementDefaults::CapsuleRadius - InsideTolerance,
                                                                VNMovementDefaults::CapsuleHalfHeight - InsideTolerance);
    int64 Inside = 0;
    for (const FVector& End : Ends)
    {
        Inside += Scene->OverlapBlockingTestByChannel(End, FQuat::Identity, ECollisionChannel::Pawn, Shrunk) ? 1 : 0;
    }
    World->DestroyWorld();
    return Inside;
}

// How far the walker got per step, how often it did not move at all, and (in the box field) how
// often it ended a step inside a box: squeezing through a gap narrower than the capsule moves on
// where a walker that keeps out of the boxes is held.
void ReportProgress(benchmark::State& State, double Travelled, int64 Stuck, const std::vector<FVector>& Ends)
{
    const double Steps = static_cast<double>(State.iterations());
    State.counters["cm_per_step"] = benchmark::Counter(Travelled / Steps);
    State.counters["stuck_share"] = benchmark::Counter(static_cast<double>(Stuck) / Steps);
    if (!Ends.empty())
    {
        State.counters["inside_share"] = benchmark::Counter(static_cast<double>(CountInside(Ends)) / Steps);
    }
}

class ABenchCharacter : public ACharacter
{
    VN_CLASS(ABenchCharacter, ACharacter)
};

void RunOurs(benchmark::State& State, bool bWithBoxes)
{
    UWorld* World = MakeBenchWorld(bWithBoxes);
    auto* Character = World->SpawnActor<ABenchCharacter>(FTransform(FVector(WalkRadius, 0.0, 200.0)),
                                                         [] {
                                                             FActorSpawnParameters Params;
                                                             Params.SpawnCollisionHandlingOverride =
                                                                 ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
                                                             return Params;
                                                         }());
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    int64 Frame = 0;
    for (int32 Settle = 0; Settle < 60; ++Settle)
    {
        Movement->TickComponent(FrameTime);
    }
    double Travelled = 0.0;
    int64 Stuck = 0;
    std::vector<FVector> Ends;
    Ends.reserve(bWithBoxes ? static_cast<size_t>(State.max_iterations) : 0);
    FVector Last = Character->GetActorLocation();
    for (auto _ : State)
    {
        Character->AddMovementInput(DirectionAt(Frame++));
        Movement->TickComponent(FrameTime);
        const FVector Now = Character->GetActorLocation();
        const double Step = FVector::Dist2D(Now, Last);
        Travelled += Step;
        Stuck += Step < 0.1 ? 1 : 0;
        Last = Now;
        if (bWithBoxes)
        {
            Ends.push_back(Now);
        }
    }
    State.SetItemsProcessed(State.iterations());
    World->DestroyWorld();
    ReportProgress(State, Travelled, Stuck, Ends);
}

btTransform Placed(const FVector& Centre, double Yaw)
{
    btQuaternion Rotation(btVector3(0, 0, 1), Yaw * SIMD_PI / 180.0);
    return btTransform(Rotation, btVector3(Centre.X, Centre.Y, Centre.Z));
}

// Bullet's collision world with the same floor and boxes, and its kinematic character.
struct FBulletScene
{
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btGhostPairCallback GhostCallback;
    btCollisionWorld World{&Dispatcher, &Broadphase, &Configuration};
    std::vector<std::unique_ptr<btBoxShape>> Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
    btCapsuleShapeZ Capsule{34.0, 2.0 * (88.0 - 34.0)};
    btPairCachingGhostObject Ghost;
    std::unique_ptr<btKinematicCharacterController> Controller;

    explicit FBulletScene(bool bWithBoxes)
    {
        Broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&GhostCallback);
        AddBox(FVector(0.0, 0.0, -FloorHalfThickness), FVector(FieldHalfSize * 2.0, FieldHalfSize * 2.0, FloorHalfThickness), 0.0);
        if (bWithBoxes)
        {
            for (const FBenchBox& Box : MakeBoxField())
            {
                AddBox(Box.Centre, Box.HalfExtent, Box.Yaw);
            }
        }
        Ghost.setWorldTransform(Placed(FVector(WalkRadius, 0.0, 92.0), 0.0));
        Ghost.setCollisionShape(&Capsule);
        Ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        World.addCollisionObject(&Ghost, btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        Controller = std::make_unique<btKinematicCharacterController>(&Ghost, &Capsule, 45.0, btVector3(0, 0, 1));
        Controller->setGravity(btVector3(0, 0, -980.0));
        Controller->setMaxPenetrationDepth(0.2);
        Controller->setJumpSpeed(420.0);
    }

    ~FBulletScene()
    {
        World.removeCollisionObject(&Ghost);
        for (const auto& Object : Objects)
        {
            World.removeCollisionObject(Object.get());
        }
    }

    void AddBox(const FVector& Centre, const FVector& HalfExtent, double Yaw)
    {
        Shapes.push_back(std::make_unique<btBoxShape>(btVector3(HalfExtent.X, HalfExtent.Y, HalfExtent.Z)));
        Objects.push_back(std::make_unique<btCollisionObject>());
        Objects.back()->setCollisionShape(Shapes.back().get());
        Objects.back()->setWorldTransform(Placed(Centre, Yaw));
        World.addCollisionObject(Objects.back().get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
};

void RunBullet(benchmark::State& State, bool bWithBoxes)
{
    FBulletScene Scene(bWithBoxes);
    int64 Frame = 0;
    for (int32 Settle = 0; Settle < 60; ++Settle)
    {
        Scene.Controller->setWalkDirection(btVector3(0, 0, 0));
        Scene.Controller->updateAction(&Scene.World, FrameTime);
    }
    double Travelled = 0.0;
    int64 Stuck = 0;
    std::vector<FVector> Ends;
    Ends.reserve(bWithBoxes ? static_cast<size_t>(State.max_iterations) : 0);
    btVector3 Last = Scene.Ghost.getWorldTransform().getOrigin();
    for (auto _ : State)
    {
        const FVector Step = DirectionAt(Frame++) * (WalkSpeed * FrameTime);
        Scene.Controller->setWalkDirection(btVector3(Step.X, Step.Y, Step.Z));
        Scene.Controller->updateAction(&Scene.World, FrameTime);
        const btVector3 Now = Scene.Ghost.getWorldTransform().getOrigin();
        const double Moved = btVector3(Now.x() - Last.x(), Now.y() - Last.y(), 0.0).length();
        Travelled += Moved;
        Stuck += Moved < 0.1 ? 1 : 0;
        Last = Now;
        if (bWithBoxes)
        {
            Ends.emplace_back(Now.x(), Now.y(), Now.z());
        }
    }
    State.SetItemsProcessed(State.iterations());
    ReportProgress(State, Travelled, Stuck, Ends);
}
} // namespace

#include "Object/Reflection.h"
VN_IMPLEMENT_CLASS(ABenchCharacter)

static void OursFlatGround(benchmark::State& State)
{
    RunOurs(State, false);
}
BENCHMARK(OursFlatGround);

static void BulletKinematicFlatGround(benchmark::State& State)
{
    RunBullet(State, false);
}
BENCHMARK(BulletKinematicFlatGround);

static void OursBoxField(benchmark::State& State)
{
    RunOurs(State, true);
}
BENCHMARK(OursBoxField)->Iterations(BoxFieldSteps);

static void BulletKinematicBoxField(benchmark::State& State)
{
    RunBullet(State, true);
}
BENCHMARK(BulletKinematicBoxField)->Iterations(BoxFieldSteps);
