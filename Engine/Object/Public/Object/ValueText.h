// Struct-text forms of the value types fields can have. Import reads a parsed
// value into the target and leaves it untouched on failure (structures keep
// what they could read); Export writes the form Import reads back.
//   bool      True / False (reads also yes/no, on/off, 1/0, any case)
//   numbers   decimal, "C" locale, whole text; shortest form that reads back exactly
//   enums     the choice name
//   text      "quoted" (reads bare text too); names and paths bare when safe
//   FVector   (X=1,Y=2,Z=3)   FRotator (Pitch=,Yaw=,Roll=)   colours (R=,G=,B=,A=)
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/StructText.h"
#include "Core/Vector.h"
#include "Object/SoftPath.h"

#include <string>

namespace VNValueText
{
bool Import(const FTextValue& Text, bool& Out, std::string& OutError);
bool Import(const FTextValue& Text, int32& Out, std::string& OutError);
bool Import(const FTextValue& Text, uint8& Out, std::string& OutError);
bool Import(const FTextValue& Text, float& Out, std::string& OutError);
bool Import(const FTextValue& Text, double& Out, std::string& OutError);
bool Import(const FTextValue& Text, std::string& Out, std::string& OutError);
bool Import(const FTextValue& Text, FName& Out, std::string& OutError);
bool Import(const FTextValue& Text, FVector& Out, std::string& OutError);
bool Import(const FTextValue& Text, FRotator& Out, std::string& OutError);
bool Import(const FTextValue& Text, FLinearColor& Out, std::string& OutError);
bool Import(const FTextValue& Text, FColor& Out, std::string& OutError);
bool Import(const FTextValue& Text, FSoftObjectPath& Out, std::string& OutError);

std::string Export(bool Value);
std::string Export(int32 Value);
std::string Export(uint8 Value);
std::string Export(float Value);
std::string Export(double Value);
std::string Export(const std::string& Value);
std::string Export(const FName& Value);
std::string Export(const FVector& Value);
std::string Export(const FRotator& Value);
std::string Export(const FLinearColor& Value);
std::string Export(const FColor& Value);
std::string Export(const FSoftObjectPath& Value);

// Shortest decimal text that reads back to exactly the same value.
std::string ShortestFloat(float Value);
std::string ShortestDouble(double Value);
} // namespace VNValueText
