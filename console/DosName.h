#pragma once
// A DOS short file name: an optional drive letter and colon, a name of at most 8 characters, an
// optional dot and an extension of at most 3. It only reads names; which file a name denotes is the
// file system's to say (FileLookup).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class DosName {
  public:
    static constexpr char CurrentDrive = 'C';
    static constexpr std::size_t NameLength = 8;
    static constexpr std::size_t ExtensionLength = 3;
    static constexpr std::string_view ProgramExtension = "EXE";

    // The short form, letters kept as written; nothing for an empty name part, an overlong part, a
    // second dot, a colon anywhere but after a leading drive letter (a device prefix), or a byte
    // that no DOS name may hold (blanks, control codes, wildcards, path separators and the like).
    static std::optional<DosName> parse(std::string_view text);
    // A program name as the system's file-name parser gives it: letters in upper case, an empty
    // extension becoming "EXE". Wildcards, a drive other than the current one, an empty name part
    // and any other text that is not of the short form all end in "Bad file number".
    static DosName parseProgram(std::string_view text);

    // The drive letter in upper case, or 0 when the name has none.
    char drive() const { return drive_; }
    const std::string& name() const { return name_; }
    const std::string& extension() const { return extension_; }
    // True when the name has no drive or names the current one.
    bool onCurrentDrive() const;
    // name, or name.extension, letters as they stand: the spelling looked for first.
    std::string spelling() const;

    // True when the two names are equal but for the case of ASCII letters, as DOS compares names.
    static bool sameWithoutCase(std::string_view a, std::string_view b);

  private:
    char drive_ = 0;
    std::string name_;
    std::string extension_;
};
