#pragma once
// The message-list entries of the templates command. Each record's entry starts with the
// file-name field exactly as read, and the text follows it without a space.

#include <string>
#include <string_view>

namespace shukei {

enum class TemplateNote {
  Exists,            // the target is there already and stays as it is
  Created,           // the template was written
  Outside,           // the name points out of the working folder: nothing is touched
  Uncheckable,       // the existence test failed for another reason than "not found"
  ControlCharacter,  // the name holds a control character: nothing is touched
};

// Uncheckable is followed by the system's reason and a closing full-width parenthesis.
inline constexpr std::string_view kTemplateNotes[] = {
    "は，既に存在しています。⇒新規作成はしません。",  // Exists
    "を新規に作成しました。",                         // Created
    "は，作業フォルダの外を指すため作成しません。",   // Outside
    "は，確認できないため作成しません。（",           // Uncheckable
    "は，制御文字を含むため作成しません。",           // ControlCharacter
};

// The class list ends inside a record: its name stands between the two parts.
inline constexpr std::string_view kIncompleteListHead = "★★★クラス一覧「";
inline constexpr std::string_view kIncompleteListTail = "」の最後のレコードの項目が足りません。";

// The entry for one record; reason is used by Uncheckable only.
std::string templateMessage(std::string_view fileName, TemplateNote note,
                            std::string_view reason = {});

// The entry for a class list whose last record lacks fields.
std::string incompleteListMessage(std::string_view listName);

}  // namespace shukei
