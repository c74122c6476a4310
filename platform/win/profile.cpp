// The settings-file reader and writer: parsing, section and key lookup, edits kept line by line.
#include "platform/win/profile.h"
#include "platform/basic/files.h"
#include "platform/basic/text.h"
#include "platform/win/files.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <vector>

namespace win {

namespace {

struct Line {
    std::string raw;      // as read, without its line end
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;     // section or key name, trimmed
    std::string value;    // key value, trimmed (quotes still on)
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

Line Parse(std::string raw) {
    Line l;
    l.raw = std::move(raw);
    std::string t = Trim(l.raw);
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string::npos) return l;  // malformed: kept, not a section
        l.kind = Line::Section;
        l.name = Trim(std::string_view(t).substr(1, close - 1));
        return l;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::Key;
    l.name = Trim(std::string_view(t).substr(0, eq));
    l.value = Trim(std::string_view(t).substr(eq + 1));
    return l;
}

// Missing or unreadable files read as empty ones; `bytes` receives the file as read.
std::vector<Line> Load(const std::string& file, bool& existed, std::string* bytes = nullptr) {
    std::vector<Line> lines;
    existed = false;
    FILE* f = basic::OpenRegularFile(file);
    if (!f) return lines;
    existed = true;
    std::string data;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        size_t end = nl == std::string::npos ? data.size() : nl;
        std::string raw = data.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        lines.push_back(Parse(std::move(raw)));
        pos = end + 1;
    }
    if (bytes) *bytes = std::move(data);
    return lines;
}

// The file's bytes exactly as Store writes them.
bool SameAsStored(const std::vector<Line>& lines, const std::string& bytes) {
    size_t at = 0;
    for (const Line& l : lines) {
        if (bytes.compare(at, l.raw.size(), l.raw) != 0) return false;
        at += l.raw.size();
        if (bytes.compare(at, 2, "\r\n") != 0) return false;
        at += 2;
    }
    return at == bytes.size();
}

// Index of the first section header of that name, or npos.
size_t FindSection(const std::vector<Line>& lines, std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && basic::SameTextAscii(lines[i].name, name)) return i;
    return std::string::npos;
}

// One past the section's last line (the next header or the end).
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
}

size_t FindKey(const std::vector<Line>& lines, size_t header, std::string_view key) {
    size_t end = SectionEnd(lines, header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && basic::SameTextAscii(lines[i].name, key)) return i;
    return std::string::npos;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int32_t Copy(const std::string& text, std::string& out, size_t bufferSize) {
    size_t n = std::min(text.size(), bufferSize - 1);
    out.assign(text, 0, n);
    return int32_t(n);
}

int32_t CopyList(const std::vector<std::string>& names, std::string& out, size_t bufferSize) {
    std::string all;
    for (const std::string& n : names) { all += n; all.push_back('\0'); }
    if (all.size() + 1 <= bufferSize) { out = all; return int32_t(all.size()); }
    size_t n = bufferSize >= 2 ? bufferSize - 2 : 0;
    out.assign(all, 0, n);
    return int32_t(n);
}

bool HasLineBreak(const std::optional<std::string>& s) {
    return s && s->find_first_of("\r\n") != std::string::npos;
}

bool SameLines(const std::vector<Line>& a, const std::vector<Line>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Line& x, const Line& y) { return x.raw == y.raw; });
}

// A file's lines while a batch of it is open (ProfileBatch).
struct Batch {
    std::string file;
    int depth = 0;
    bool existed = false;     // the file was there when the batch began,
    std::string bytes;        // with these bytes
    std::vector<Line> lines;  // the file as the writes so far leave it
    bool stored = false;      // the file as the writes leave it is lines as Store writes them
    bool changed = false;     // some write would have rewritten the file
};

// Open batches, one a file; the lock also orders a batch's reads and writes across threads.
std::mutex g_batchLock;
std::vector<Batch> g_batches;

Batch* FindBatch(const std::string& file) {
    for (Batch& b : g_batches)
        if (b.file == file) return &b;
    return nullptr;
}

// The file's lines from its open batch; false when none is open.
bool BatchLines(const std::string& file, std::vector<Line>& out) {
    std::lock_guard<std::mutex> lock(g_batchLock);
    const Batch* b = FindBatch(file);
    if (!b) return false;
    out = b->lines;
    return true;
}

}  // namespace

int32_t GetPrivateProfileString(const ProfileText& section, const ProfileText& key,
                                const ProfileText& defaultValue, std::string& out,
                                size_t bufferSize, const std::string& file) {
    out.clear();
    if (bufferSize == 0) return 0;
    if (bufferSize > size_t(INT32_MAX)) bufferSize = size_t(INT32_MAX);
    bool existed = false;
    std::vector<Line> lines;
    if (!BatchLines(file, lines)) lines = Load(file, existed);
    if (!section.text) {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == Line::Section) names.push_back(l.name);
        return CopyList(names, out, bufferSize);
    }
    size_t header = FindSection(lines, Trim(*section.text));
    if (!key.text) {
        std::vector<std::string> names;
        if (header != std::string::npos) {
            size_t end = SectionEnd(lines, header);
            for (size_t i = header + 1; i < end; ++i)
                if (lines[i].kind == Line::Key) names.push_back(lines[i].name);
        }
        return CopyList(names, out, bufferSize);
    }
    size_t at = header == std::string::npos ? std::string::npos : FindKey(lines, header, Trim(*key.text));
    if (at == std::string::npos) return Copy(TrimRight(defaultValue.text.value_or("")), out, bufferSize);
    return Copy(Unquote(lines[at].value), out, bufferSize);
}

int32_t GetPrivateProfileString(const ProfileText& section, const ProfileText& key,
                                const ProfileText& defaultValue, std::string& out,
                                const std::string& file) {
    return GetPrivateProfileString(section, key, defaultValue, out, 2048, file);
}

namespace {

// The checks of one write; false when it must be refused.
bool EditOk(const ProfileText& section, const ProfileText& key, const ProfileText& value) {
    if (!section.text) return false;
    if (HasLineBreak(section.text) || HasLineBreak(key.text) || HasLineBreak(value.text)) return false;
    if (section.text->find(']') != std::string::npos) return false;
    if (key.text) {
        std::string k = Trim(*key.text);
        if (k.find('=') != std::string::npos || (!k.empty() && (k[0] == '[' || k[0] == ';')))
            return false;
    }
    return true;
}

// One checked write applied to the file's lines.
void ApplyEdit(std::vector<Line>& lines, const ProfileText& section, const ProfileText& key,
               const ProfileText& value) {
    size_t header = FindSection(lines, Trim(*section.text));
    if (!key.text) {  // delete the section
        if (header == std::string::npos) return;
        lines.erase(lines.begin() + long(header), lines.begin() + long(SectionEnd(lines, header)));
    } else if (!value.text) {  // delete the key
        if (header == std::string::npos) return;
        size_t at = FindKey(lines, header, Trim(*key.text));
        if (at == std::string::npos) return;
        lines.erase(lines.begin() + long(at));
    } else {
        std::string k = Trim(*key.text);
        if (header == std::string::npos) {
            // A blank line before a new section unless the file is empty or already ends in one.
            if (!lines.empty() && !Trim(lines.back().raw).empty()) lines.push_back(Parse(""));
            lines.push_back(Parse("[" + Trim(*section.text) + "]"));
            lines.push_back(Parse(k + "=" + *value.text));
        } else {
            size_t at = FindKey(lines, header, k);
            if (at != std::string::npos) {
                lines[at] = Parse(lines[at].name + "=" + *value.text);  // keeps the stored spelling
            } else {
                // After the section's last non-blank line, so trailing blank lines stay between sections.
                size_t end = SectionEnd(lines, header);
                while (end > header + 1 && Trim(lines[end - 1].raw).empty()) --end;
                lines.insert(lines.begin() + long(end), Parse(k + "=" + *value.text));
            }
        }
    }
}

bool Store(const std::vector<Line>& lines, const std::string& file) {
    // A file its owner made read-only stays as it is: the rename below would replace it anyway.
    if (const int32_t a = GetAttr(file); a >= 0 && (a & vbReadOnly)) return false;
    return imaging::WriteFileAtomically(file, [&](FILE* f) {
        for (const Line& l : lines) {
            if (std::fwrite(l.raw.data(), 1, l.raw.size(), f) != l.raw.size()) return false;
            if (std::fwrite("\r\n", 1, 2, f) != 2) return false;
        }
        return true;
    });
}

bool ReadOnlyFile(const std::string& file) {
    const int32_t a = GetAttr(file);
    return a >= 0 && (a & vbReadOnly);
}

// A write inside a batch: `after` is the batch's lines with the write applied, `rewrites` whether
// the write outside a batch would have rewritten the file. Refused as Store would refuse it.
bool EditInBatch(Batch& b, std::vector<Line>&& after, bool rewrites) {
    if (!rewrites) return true;
    if (ReadOnlyFile(b.file)) return false;
    b.lines = std::move(after);
    b.stored = true;
    b.changed = true;
    return true;
}

// Deleting what is not there leaves the file as it is.
bool DeletesNothing(const std::vector<Line>& lines, const ProfileText& section, const ProfileText& key,
                    const ProfileText& value) {
    const size_t header = FindSection(lines, Trim(*section.text));
    if (header == std::string::npos && (!key.text || !value.text)) return true;
    return key.text && !value.text && FindKey(lines, header, Trim(*key.text)) == std::string::npos;
}

}  // namespace

bool WritePrivateProfileString(const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& file) {
    if (file.empty() || !EditOk(section, key, value)) return false;
    {
        std::lock_guard<std::mutex> lock(g_batchLock);
        if (Batch* b = FindBatch(file)) {
            if (DeletesNothing(b->lines, section, key, value)) return true;
            std::vector<Line> after = b->lines;
            ApplyEdit(after, section, key, value);
            // As below: a write that leaves the file byte for byte as it is stores nothing.
            const bool rewrites = !(b->stored && SameLines(after, b->lines));
            return EditInBatch(*b, std::move(after), rewrites);
        }
    }
    bool existed;
    std::string bytes;
    std::vector<Line> lines = Load(file, existed, &bytes);
    if (DeletesNothing(lines, section, key, value)) return true;
    ApplyEdit(lines, section, key, value);
    // A value written again as it stands: the file would come out byte for byte the same, and a
    // rewrite (a flush to disk and a rename) for nothing is what makes closing slow.
    if (existed && SameAsStored(lines, bytes)) return true;
    return Store(lines, file);
}

bool WritePrivateProfileStrings(const std::string& section, const std::vector<ProfileEdit>& edits,
                                const std::string& file) {
    if (file.empty()) return false;
    for (const ProfileEdit& e : edits)
        if (!e.key.text || !EditOk(section, e.key, e.value)) return false;
    {
        std::lock_guard<std::mutex> lock(g_batchLock);
        if (Batch* b = FindBatch(file)) {
            std::vector<Line> after = b->lines;
            for (const ProfileEdit& e : edits) ApplyEdit(after, section, e.key, e.value);
            const bool rewrites = !SameLines(after, b->lines);
            return EditInBatch(*b, std::move(after), rewrites);
        }
    }
    bool existed;
    std::vector<Line> lines = Load(file, existed);
    const std::vector<Line> before = lines;
    for (const ProfileEdit& e : edits) ApplyEdit(lines, section, e.key, e.value);
    if (SameLines(lines, before)) return true;
    return Store(lines, file);
}

ProfileBatch::ProfileBatch(const std::string& file) : file_(file) {
    std::lock_guard<std::mutex> lock(g_batchLock);
    if (Batch* b = FindBatch(file)) {
        ++b->depth;
        return;
    }
    Batch b;
    b.file = file;
    b.depth = 1;
    b.lines = Load(file, b.existed, &b.bytes);
    b.stored = b.existed && SameAsStored(b.lines, b.bytes);
    g_batches.push_back(std::move(b));
}

ProfileBatch::~ProfileBatch() { Commit(); }

bool ProfileBatch::Commit() {
    if (!open_) return true;
    open_ = false;
    std::lock_guard<std::mutex> lock(g_batchLock);
    Batch* b = FindBatch(file_);
    if (!b) return true;
    if (--b->depth > 0) return true;
    Batch done = std::move(*b);
    g_batches.erase(g_batches.begin() + (b - g_batches.data()));
    // Stored under the lock: a read meanwhile waits and then finds the file as the batch left it.
    if (!done.changed || (done.existed && SameAsStored(done.lines, done.bytes))) return true;
    return Store(done.lines, file_);
}

int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                             int32_t defaultValue, const std::string& file) {
    std::string v;
    if (GetPrivateProfileString(section, key, nullptr, v, 2048, file) == 0) return defaultValue;
    size_t i = 0;
    while (i < v.size() && IsBlank(v[i])) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    int64_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > int64_t(INT32_MAX) + 1) n = int64_t(INT32_MAX) + 1;
    }
    if (negative) n = -n;
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace win
