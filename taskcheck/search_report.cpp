/*
 * Turns each finding of the search into a line, in text or JSON as the flag given to the
 * constructor says. Whatever is said of a single mutant goes through mutant_text or mutant_object,
 * so its hash, output and diff look alike in every kind of line. The report keeps no tallies: the
 * search counts, and passes the sums in when a folder or the whole run is done.
 */
#include "search_report.h"

#include <algorithm>

#include "json_lines.h"
#include "search.h"

namespace taskcheck {

namespace {

std::int64_t count(std::size_t n) { return static_cast<std::int64_t>(n); }

// The members every object of a mutant has.
JsonObject mutant_object(const char* type, const Found& found) {
  // Returned unserialized, so that a caller can append members of its own before str() closes the
  // object.
  JsonObject object;
  object.text("type", type)
      .text("folder", found.folder)
      .text("hash", content_hash_text(found.hash))
      .text("output", found.output)
      .text("diff", found.diff)
      .text("kind", found.mutant.kind->name)
      .text("where", found.mutant.where)
      .text("content", found.mutant.bytes);
  return object;
}

// The text every line of a mutant has: its survivors.txt form and how it was made.
std::string mutant_text(const Found& found) { return survivors_line(found) + "  (" + found.mutant.made() + ")"; }

}  // namespace

// The hash has to stay the first word: accepted_hashes in search.cpp reads that word of each
// survivors.txt line and ignores the rest.
std::string survivors_line(const Found& found) { return content_hash_text(found.hash) + " " + found.output + " " + found.diff; }

void SearchReport::survivor(const Found& found, bool accepted, const std::string& equals) {
  if (!json_) {
    out_ << (accepted ? "accepted " : "survivor ") << mutant_text(found) << (equals.empty() ? "" : " equals ") << equals
         << '\n';
    return;
  }
  JsonObject object = mutant_object("survivor", found);
  // The type stays "survivor" either way, so a script tells accepted ones by this flag, where the
  // text form changes its first word.
  object.flag("accepted", accepted);
  if (!equals.empty()) object.text("equals", equals);
  out_ << object.str() << '\n';
}

void SearchReport::checker_fault(const Found& found, const std::string& message) {
  if (!json_) {
    out_ << "fault " << mutant_text(found) << ": " << message << '\n';
    return;
  }
  out_ << mutant_object("checker_fault", found).text("message", message).str() << '\n';
}

// Returns the line without writing it, since the search puts holes before too strict ones whatever
// order they turn up in; line() adds the newline later.
std::string SearchReport::sorted_line(const Found& found, const char* sort) const {
  if (!json_) return std::string(sort) + " " + mutant_text(found);
  std::string type = sort;
  // The sort doubles as the JSON type: "too strict" becomes "too_strict", while "hole" stays as it
  // is.
  std::replace(type.begin(), type.end(), ' ', '_');
  return mutant_object(type.c_str(), found).str();
}

void SearchReport::searched(const std::string& folder, const std::string& output, std::size_t mutants,
                            const std::string& checker, std::uint64_t seed) {
  if (!json_) {
    out_ << "search " << folder << ": " << mutants << " mutants of " << output << " judged by " << checker << ", seed "
         << seed << '\n';
    return;
  }
  // The seed goes out as text because it may use all 64 bits, and a reader that holds JSON numbers
  // as doubles would round some above 2^53.
  out_ << JsonObject()
              .text("type", "searched")
              .text("folder", folder)
              .text("output", output)
              .number("mutants", count(mutants))
              .text("checker", checker)
              .text("seed", std::to_string(seed))
              .str()
       << '\n';
}

// Called before accept_new lowers the tally, so survivors about to be added still count here as
// not accepted. With 5 survivors of which 3 are new and all 3 added, this line says 3 and the
// summary counts 0 for the folder.
void SearchReport::task(const std::string& folder, const TaskTally& tally) {
  if (!json_) {
    out_ << tally.survivors << " survivors, " << tally.not_accepted << " not accepted in survivors.txt\n";
    if (tally.faults != 0) out_ << tally.faults << " checker faults\n";
    return;
  }
  out_ << JsonObject()
              .text("type", "task")
              .text("folder", folder)
              .number("survivors", count(tally.survivors))
              .number("not_accepted", count(tally.not_accepted))
              .number("checker_faults", count(tally.faults))
              .str()
       << '\n';
}

// The three counts add up to the mutants judged in the folder. One on which the checker faults is
// among them, as a mutant without full marks.
void SearchReport::reference(const std::string& folder, const ReferenceTally& tally) {
  if (!json_) {
    out_ << "reference " << tally.name << ": " << tally.holes << " holes, " << tally.too_strict << " too strict, "
         << tally.agreed << " need no judgement\n";
    return;
  }
  out_ << JsonObject()
              .text("type", "reference")
              .text("folder", folder)
              .text("reference", tally.name)
              .number("holes", count(tally.holes))
              .number("too_strict", count(tally.too_strict))
              .number("need_no_judgement", count(tally.agreed))
              .str()
       << '\n';
}

// `as_fail` changes only the first word of the text form: FAIL for a stale machine text, after
// which the search goes on, and "search" for what stops it. The JSON object is the same for both.
void SearchReport::fault(const std::string& folder, const std::string& message, bool as_fail) {
  if (!json_) {
    out_ << (as_fail ? "FAIL " : "search ") << folder << ": " << message << '\n';
    return;
  }
  out_ << JsonObject().text("type", "fault").text("folder", folder).text("message", message).str() << '\n';
}

void SearchReport::note(const std::string& folder, const std::string& message) {
  if (!json_) {
    out_ << message << '\n';
    return;
  }
  out_ << JsonObject().text("type", "note").text("folder", folder).text("message", message).str() << '\n';
}

void SearchReport::skipped(const std::string& folder, const std::string& why) {
  if (!json_) {
    out_ << "skip " << folder << ": " << why << '\n';
    return;
  }
  out_ << JsonObject().text("type", "skip").text("folder", folder).text("message", why).str() << '\n';
}

// The text form names the folder as shown to the setter, the JSON form the path that was written.
void SearchReport::added(const std::string& folder, std::size_t lines, const std::string& path) {
  if (!json_) {
    out_ << "added " << lines << " to " << folder << "/" << kSurvivorsFile << '\n';
    return;
  }
  out_ << JsonObject().text("type", "wrote").text("path", path).number("added", count(lines)).str() << '\n';
}

void SearchReport::summary(const TaskTally& total, int status) {
  // The text form has no summary; its totals are left to the lines of each folder.
  if (!json_) return;
  out_ << JsonObject()
              .text("type", "summary")
              .number("survivors", count(total.survivors))
              .number("not_accepted", count(total.not_accepted))
              .number("checker_faults", count(total.faults))
              .number("status", status)
              .str()
       << '\n';
}

}  // namespace taskcheck
