// UVNJsonPlayerStore: one pretty JSON file per player, "<id>.json" in Folder
// (empty: "Players" in the project's Saved folder). Files are written whole
// through "<id>.json.part" and a rename, so a reader sees the old record or
// the new one. An id that is not a plain file name is refused before the disk
// is touched. The player service and account stores keep their local copies
// through one of these (WriteRecordFile). It checks no sign-ins.
#pragma once
#include "Vorna/Persistence/VNPlayerStore.h"

class UVNJsonPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNJsonPlayerStore, UVNPlayerStore)
public:
    std::string Folder;

    void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) override;
    void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) override;
    // "files in <folder>".
    std::string Describe() const override;

    // Folder, or the default; without a trailing separator.
    std::string GetFolder() const;
    // The file of Id; empty when Id can't name a file.
    std::string RecordFilePath(const std::string& Id) const;
    // New only when no file is there; a file that can't be read or parsed is Failed.
    // Out is written only with Found, with its PlayerId set to Id.
    EVNLoadResult ReadRecordFile(const std::string& Id, FVNPlayerRecord& Out) const;
    // Whether records can be written into the folder now (made when missing): a file is written
    // there and removed. False with the reason.
    bool CheckWritable(std::string& OutError) const;
    // Logs nothing: the caller says what a failed write means for it.
    bool WriteRecordFile(const FVNPlayerRecord& Record, std::string& OutError) const;
    bool WriteRecordFile(const FVNPlayerRecord& Record) const;
};
