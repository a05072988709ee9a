// The fixed texts of the dialogue at the start of a run, row by row.
#pragma once

#include <array>
#include <string_view>

namespace lexomat::dialogue {

inline constexpr std::string_view kAuthorLine =
    "lexomat - co-word analysis of plain-text documents";

// Rows 2 to 20 of the start-up screen; the author line stands on row 1 and the key wait on row 21.
inline constexpr std::array<std::string_view, 19> kStartupText = {
    "",
    "         The maximum number of different words is 1024.",
    "         The words have to be unique.",
    "",
    "         The maximum size of each document is 64 k.",
    "         The number of documents is only limited by the disk-size. ",
    "         The documents are named TEXT1.TXT, TEXT2.TXT, etc.",
    "         ",
    "         The programme creates a file MATRIX.dbf, containing a",
    "         matrix in which the documents are the cases and",
    "         the words the variables. COOCC.dbf contains the co-word",
    "         matrix and COSINE.dbf the normalized co-occurrence matrix.",
    "",
    "         Additionally, the files COOCC.DAT and COSINE.DAT are written",
    "         in the so-called DL format for Ucinet and Pajek.",
    "",
    "         The programme may overwrite files in the same directory !  ",
    "         Therefore, run the programme in a special directory. ",
    "         ",
};

// Rows 3 and 4 of the question screen, after two empty rows.
inline constexpr std::array<std::string_view, 2> kInputRules = {
    "             The file-extension .TXT is obligatory ! ",
    "             Other file-extensions will lead to a program abort. ",
};

// Both prompts are 37 characters long, so both answers begin in column 37.
inline constexpr std::string_view kWordListPrompt = "     Name of file with words       ? ";
inline constexpr std::string_view kDocumentCountPrompt = "     How many files with texts     ? ";

// Rows 6 to 10 of the notice box, after five empty rows; four empty rows follow.
inline constexpr std::array<std::string_view, 5> kNoticeBox = {
    "      !  !                                                     !  ! ",
    "      !  !   The computer is executing the programme.          !  ! ",
    "      !  !                                                     !  ! ",
    "      !  !   This programme may take a bit of time             !  ! ",
    "      !  !   You may Escape at any time with Alt - C           !  ! ",
};

}  // namespace lexomat::dialogue
