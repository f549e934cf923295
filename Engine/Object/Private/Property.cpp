/*
 * Converts property values between text and memory using descriptions built at run time. An
 * FProperty finds its field through Access and reads or writes it through its ops table; arrays go
 * through VNReflectionArray, which calls back into the element's FProperty, so nested types
 * recurse. ImportFields and ExportFields do the same for a set of named fields. Array and field
 * imports carry on past a bad entry and report the first error, so a false result can still leave
 * values changed.
 */
#include "Object/Property.h"

#include "Object/Enum.h"
#include "Object/Object.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Core/StructText.h"

// The names are indexed by the enum's value, so they must stay in its order; a kind beyond the
// table reads "unknown".
const char* LexToString(EPropertyKind Kind)
{
    static constexpr const char* Names[] = {"bool",        "int32",  "uint8",          "float",         "double",
                                            "enum",        "string", "name",           "vector",        "rotator",
                                            "linear color", "color", "soft object path", "soft class path", "struct",
                                            "array",       "object"};
    const size_t Index = static_cast<size_t>(Kind);
    return Index < std::size(Names) ? Names[Index] : "unknown";
}

FProperty::FProperty(std::string InName, EPropertyKind InKind, FAccess InAccess, const FPropertyOps* InOps)
    : Name(std::move(InName)), Kind(InKind), Access(InAccess), Ops(InOps)
{
}

// The mark is set when the pointer is handed out, not when it is written through, so ask again
// before a later round of writes.
void* FProperty::ContainerPtrToValuePtr(UObject* Object) const
{
    // Whatever is written through this goes past the fields' own marks.
    Object->MarkAllReplicatedChanged();
    return Access(static_cast<void*>(Object));
}

const void* FProperty::ContainerPtrToValuePtr(const UObject* Object) const
{
    // Access takes a mutable pointer, hence the cast. This overload is for reading and marks
    // nothing as changed.
    return Access(static_cast<void*>(const_cast<UObject*>(Object)));
}

// Value points at the field itself, not at the object holding it. For an array, Ops handles the
// container while Inner handles the elements.
bool FProperty::ImportText(const FTextValue& Text, void* Value, std::string& OutError) const
{
    if (Kind == EPropertyKind::Array)
    {
        return VNReflectionArray::Import(*Inner, Text, Value, *Ops, OutError);
    }
    return Ops->Import(Text, Value, OutError);
}

bool FProperty::ImportText(std::string_view Text, void* Value, std::string& OutError) const
{
    FTextValue Parsed;
    // Text that fails to parse leaves the value untouched.
    if (!VNStructText::Parse(Text, Parsed, OutError))
    {
        return false;
    }
    return ImportText(Parsed, Value, OutError);
}

std::string FProperty::ExportText(const void* Value) const
{
    if (Kind == EPropertyKind::Array)
    {
        return VNReflectionArray::Export(*Inner, Value, *Ops);
    }
    return Ops->Export(Value);
}

// The fields are built at once here, whereas UClass waits until they are first asked for.
FStructInfo::FStructInfo(const char* InName, FFieldsBuilder Builder) : Name(InName), Properties(Builder())
{
}

const FProperty* FStructInfo::FindProperty(std::string_view FieldName) const
{
    for (const FProperty& Property : Properties)
    {
        if (VNString::EqualsIgnoreCase(Property.GetName(), FieldName))
        {
            return &Property;
        }
    }
    return nullptr;
}

namespace VNReflectionArray
{
bool Import(const FProperty& Inner, const FTextValue& Text, void* Array, const FPropertyOps& Ops, std::string& OutError)
{
    // Checked before the resize, so text of the wrong shape leaves the array as it was.
    if (!Text.IsPositionalGroup())
    {
        OutError = Text.bGroup ? "expected a list of values (a,b,...), found named members"
                               : VNPrintf("expected a list of values (a,b,...), found '%s'", Text.Scalar.c_str());
        return false;
    }
    // The array takes the text's length even if entries fail: with a bad second entry out of three
    // it still has three elements, and the error starts with "entry 1:".
    Ops.ArrayResize(Array, Text.Items.size());
    bool bAllRead = true;
    for (size_t I = 0; I < Text.Items.size(); ++I)
    {
        std::string ElementError;
        // ImportText must stay left of the &&: with bAllRead first, the entries after a failure
        // would no longer be read.
        if (!Inner.ImportText(Text.Items[I].Value, Ops.ArrayElement(Array, I), ElementError) && bAllRead)
        {
            OutError = VNPrintf("entry %zu: %s", I, ElementError.c_str());
            bAllRead = false;
        }
    }
    return bAllRead;
}

std::string Export(const FProperty& Inner, const void* Array, const FPropertyOps& Ops)
{
    std::string Out = "(";
    const size_t Count = Ops.ArrayNum(Array);
    for (size_t I = 0; I < Count; ++I)
    {
        if (I > 0)
        {
            Out.push_back(',');
        }
        // ArrayElement wants a mutable pointer; the array is only read here. An empty array comes
        // out as "()".
        Out += Inner.ExportText(Ops.ArrayElement(const_cast<void*>(Array), I));
    }
    Out.push_back(')');
    return Out;
}
} // namespace VNReflectionArray

namespace VNReflection
{
bool ImportNoneReference(const FTextValue& Text, std::string& OutError)
{
    // Accepts empty text or "None" in any case. It only checks the text: with no output parameter,
    // setting the reference is up to the caller.
    const std::string_view Scalar = VNString::TrimView(Text.Scalar);
    if (Text.bGroup || !(Scalar.empty() || VNString::EqualsIgnoreCase(Scalar, "None")))
    {
        OutError = "an object reference can only be None in text";
        return false;
    }
    return true;
}

bool ImportEnum(const FEnumInfo& Enum, const FTextValue& Text, int64& Out, std::string& OutError)
{
    if (Text.bGroup)
    {
        OutError = VNPrintf("expected a choice of %s, found a group", Enum.GetName().c_str());
        return false;
    }
    const std::optional<int64> Value = Enum.ValueOf(VNString::TrimView(Text.Scalar));
    if (!Value)
    {
        OutError = VNPrintf("'%s' is no choice of %s", Text.Scalar.c_str(), Enum.GetName().c_str());
        return false;
    }
    // Written only on success, so a failed import keeps the caller's value.
    Out = *Value;
    return true;
}

bool ImportFields(const std::vector<const FProperty*>& Fields, const FTextValue& Text, void* Container,
                  const std::string& TypeName, std::string& OutError)
{
    if (!Text.bGroup)
    {
        OutError = VNPrintf("expected %s as (Field=Value,...), found '%s'", TypeName.c_str(), Text.Scalar.c_str());
        return false;
    }
    bool bAllRead = true;
    // Keeps the first error and drops later ones, while the loop goes on reading the remaining
    // fields.
    auto Note = [&](std::string Error) {
        if (bAllRead)
        {
            OutError = std::move(Error);
            bAllRead = false;
        }
    };
    // Fields the text does not mention keep their values, and one given twice is imported twice,
    // in text order.
    for (const FTextValue::FItem& Item : Text.Items)
    {
        const FProperty* Field = nullptr;
        for (const FProperty* Candidate : Fields)
        {
            if (VNString::EqualsIgnoreCase(Candidate->GetName(), Item.Key))
            {
                Field = Candidate;
                break;
            }
        }
        // Tested before the missing field, so a value without a key gets its own message rather
        // than "has no field ''".
        if (Item.Key.empty())
        {
            Note(VNPrintf("%s: a value without a field name", TypeName.c_str()));
            continue;
        }
        if (!Field)
        {
            Note(VNPrintf("%s has no field '%s'", TypeName.c_str(), Item.Key.c_str()));
            continue;
        }
        std::string FieldError;
        if (!Field->ImportText(Item.Value, Field->ContainerPtrToValuePtr(Container), FieldError))
        {
            // Each level puts its own type and field in front, so an error deep in nested structs
            // spells out the path to it.
            Note(VNPrintf("%s.%s: %s", TypeName.c_str(), Field->GetName().c_str(), FieldError.c_str()));
        }
    }
    return bAllRead;
}

std::string ExportFields(const std::vector<const FProperty*>& Fields, const void* Container)
{
    // Writes every field in the list, changed or not, in the form ImportFields reads: X of 1 and Y
    // of 2 give "(X=1,Y=2)".
    std::string Out = "(";
    for (size_t I = 0; I < Fields.size(); ++I)
    {
        if (I > 0)
        {
            Out.push_back(',');
        }
        Out += Fields[I]->GetName();
        Out.push_back('=');
        Out += Fields[I]->ExportText(Fields[I]->ContainerPtrToValuePtr(Container));
    }
    Out.push_back(')');
    return Out;
}
} // namespace VNReflection
