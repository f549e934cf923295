// Posing the shipped character body each frame, as every machine does for
// every character: the run clip under a blending montage, bones to the
// mesh's frame, skinning matrices; the same while base clips keep cross-fading
// into one another (the most a body ever pays); and reading the body's glTF
// file, which each process does once.
#include "Animation/AnimInstance.h"
#include "Animation/AnimPose.h"
#include "Animation/GltfImport.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const std::string& BodyText()
{
    static const std::string Text = [] {
        std::string Loaded;
        std::string Error;
        if (!FFileHelper::LoadFileToString(FPaths::Combine(FPaths::ProjectContentDir(), "Characters/VornaBody.gltf"), Loaded, Error))
        {
            std::abort();
        }
        return Loaded;
    }();
    return Text;
}

USkeletalMesh* Body()
{
    static USkeletalMesh* Mesh = [] {
        std::string Error;
        USkeletalMesh* Loaded = VNGltf::ImportSkeletalMeshFromText(BodyText(), nullptr, Error);
        if (!Loaded)
        {
            std::abort();
        }
        return Loaded;
    }();
    return Mesh;
}

void BM_PoseTheBodyOneFrame(benchmark::State& State)
{
    USkeletalMesh* Mesh = Body();
    UAnimInstance* Instance = NewObject<UAnimInstance>();
    Instance->SetSkeletalMesh(Mesh);
    Instance->PlayClip(Mesh->FindClip("Run"), true);
    Instance->PlaySlotAnimationAsDynamicMontage(Mesh->FindClip("Climb"), "DefaultSlot", 0.1f, 0.15f, 1.0f, 100000);
    std::vector<FTransform> Local;
    std::vector<FTransform> Component;
    std::vector<FSkinMatrix> Skin;
    for (auto _ : State)
    {
        Instance->Tick(1.0f / 60.0f);
        VNAnimPose::EvaluateLocal(*Mesh, Instance, Local);
        VNAnimPose::ToComponentSpace(*Mesh, Local, Component);
        VNAnimPose::BuildSkinMatrices(*Mesh, Component, Skin);
        benchmark::DoNotOptimize(Skin.data());
    }
    State.counters["bones"] = Mesh->GetNumBones();
    Instance->DestroyObject();
}
BENCHMARK(BM_PoseTheBodyOneFrame);

// A new base clip every tenth of a second: with the 0.15 s fade, two or three clips are always posed.
void BM_PoseTheBodyOneFrameWhileCrossFading(benchmark::State& State)
{
    USkeletalMesh* Mesh = Body();
    UAnimInstance* Instance = NewObject<UAnimInstance>();
    Instance->SetSkeletalMesh(Mesh);
    const UAnimSequence* Clips[] = {Mesh->FindClip("Run"), Mesh->FindClip("Sprint")};
    Instance->PlaySlotAnimationAsDynamicMontage(Mesh->FindClip("Climb"), "DefaultSlot", 0.1f, 0.15f, 1.0f, 100000);
    std::vector<FTransform> Local;
    std::vector<FTransform> Component;
    std::vector<FSkinMatrix> Skin;
    int64_t Frame = 0;
    for (auto _ : State)
    {
        if (Frame++ % 6 == 0)
        {
            Instance->PlayClip(Clips[(Frame / 6) % 2], true);
        }
        Instance->Tick(1.0f / 60.0f);
        VNAnimPose::EvaluateLocal(*Mesh, Instance, Local);
        VNAnimPose::ToComponentSpace(*Mesh, Local, Component);
        VNAnimPose::BuildSkinMatrices(*Mesh, Component, Skin);
        benchmark::DoNotOptimize(Skin.data());
    }
    State.counters["base_clips"] = static_cast<double>(Instance->GetBaseClips().size());
    Instance->DestroyObject();
}
BENCHMARK(BM_PoseTheBodyOneFrameWhileCrossFading);

void BM_ReadTheBodyFile(benchmark::State& State)
{
    for (auto _ : State)
    {
        std::string Error;
        USkeletalMesh* Mesh = VNGltf::ImportSkeletalMeshFromText(BodyText(), nullptr, Error);
        benchmark::DoNotOptimize(Mesh);
        Mesh->DestroyObject();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(BodyText().size()));
}
BENCHMARK(BM_ReadTheBodyFile)->Unit(benchmark::kMillisecond);
} // namespace
