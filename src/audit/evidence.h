#pragma once

#include <cstdint>
#include <string>

// What a scan hands the audit besides the rebuilt records: where each record stands, and the
// records that almost name the missing call.

// A record's place: its file (an index into the run's list of files read) and its 1-based line.
struct RecordOrigin {
    std::uint32_t file = 0;
    std::uint32_t line = 0;

    friend bool operator==(const RecordOrigin&, const RecordOrigin&) = default;
};

// A record in another station's log whose worked call is not the missing call but one edit from
// it: perhaps a QSO with the missing station logged with a busted call.
struct NearMiss {
    RecordOrigin origin;
    std::string logged_call;      // the worked-call field as logged, upper-cased
    std::string station;          // the "PCall=" of the log that holds it
    std::string date;             // the QSO date's last six characters, YYMMDD
    std::string time;             // the QSO time, HHMM
    std::string received_serial;  // the serial it received, which the missing station sent
    std::string band;             // the "PBand=" of its log, "" when none

    friend bool operator==(const NearMiss&, const NearMiss&) = default;
};

// A log handed in twice: `file` holds the same station and band as the earlier `copy_of`. An
// identical copy (the same QSO records) is read once; a differing one is read as it stands.
struct DuplicateLog {
    std::uint32_t file = 0;
    std::uint32_t copy_of = 0;
    std::string station;  // the station both files name, without "/P"
    bool identical = false;

    friend bool operator==(const DuplicateLog&, const DuplicateLog&) = default;
};
