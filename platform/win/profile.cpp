// The settings-file reader and writer: parsing, section and key lookup, edits kept line by line.
#include "platform/win/profile.h"
#include "platform/basic/files.h"
#include "platform/basic/text.h"
#include "platform/win/files.h"

#include "platform/imaging/safe_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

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

// What tells one version of a file from another: a rewrite renames a new file over it.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime = {};
    struct timespec ctime = {};
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

Stamp StampOf(const struct stat& st) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

// The stamp of the regular file at the path; false when there is none.
bool StampOfPath(const std::string& file, Stamp& out) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = StampOf(st);
    return true;
}

// The file's bytes and the version read; false when it cannot be read.
bool ReadAll(const std::string& file, std::string& data, Stamp& stamp) {
    FILE* f = basic::OpenRegularFile(file);
    if (!f) return false;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0) {
        stamp = StampOf(st);
        if (st.st_size > 0) data.reserve(size_t(st.st_size));
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
    return true;
}

std::atomic<int64_t> g_parses{0};

std::vector<Line> LinesOf(const std::string& data) {
    ++g_parses;
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        size_t end = nl == std::string::npos ? data.size() : nl;
        std::string raw = data.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        lines.push_back(Parse(std::move(raw)));
        pos = end + 1;
    }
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

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

// A file's lines with the first header of every section name and the first key of every section
// looked up by name, so that a read does not walk the file.
struct Parsed {
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> sections;  // folded name -> header
    std::unordered_map<std::string, size_t> keys;      // header, '\n', folded key -> line

    static std::string KeyName(size_t header, std::string_view key) {
        return std::to_string(header) + '\n' + Folded(key);
    }

    void Reindex() {
        sections.clear();
        keys.clear();
        size_t header = std::string::npos;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Section) {
                header = i;
                sections.emplace(Folded(lines[i].name), i);
            } else if (lines[i].kind == Line::Key && header != std::string::npos) {
                keys.emplace(KeyName(header, lines[i].name), i);
            }
        }
    }

    size_t Section(std::string_view name) const {
        auto it = sections.find(Folded(name));
        return it == sections.end() ? std::string::npos : it->second;
    }

    size_t Key(size_t header, std::string_view key) const {
        auto it = keys.find(KeyName(header, key));
        return it == keys.end() ? std::string::npos : it->second;
    }
};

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
    bool existed = false;         // the file was there when the batch began,
    bool storedAtStart = false;   // as Store writes these lines
    std::vector<Line> original;   // lines
    Parsed parsed;                // the file as the writes so far leave it
    bool stored = false;          // the file as the writes leave it is lines as Store writes them
    bool changed = false;         // some write would have rewritten the file
};

// The last parse of a file, kept while the file on disk is the version parsed: a start-up reads
// hundreds of keys, and a large file parsed for each of them takes minutes.
// A file changed within the clock's tick of the read that parsed it can keep its stamp: such a
// parse is "racy" and checked against the bytes on disk until the file is older than the margin.
struct CachedFile {
    std::string file;
    Stamp stamp;
    bool stored = false;  // the file's bytes are its lines as Store writes them
    Parsed parsed;
    bool racy = false;
    std::string bytes;    // while racy: the bytes parsed
};

// Longer than any file system's time stamp step (FAT's is two seconds).
constexpr int64_t kRacyMarginNs = 3'000'000'000;

int64_t Ns(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return Ns(t);
}

// Whether a file of this stamp read now may still change without a new stamp.
bool Racy(const Stamp& stamp) {
    return std::max(Ns(stamp.mtime), Ns(stamp.ctime)) > NowNs() - kRacyMarginNs;
}

std::string StoredBytes(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines) {
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

// The lock orders the batches' and the cache's reads and writes across threads.
std::mutex g_lock;
std::vector<Batch> g_batches;       // open batches, one a file
std::vector<CachedFile> g_cache;    // most recently used last
constexpr size_t kCachedFiles = 8;

Batch* FindBatch(const std::string& file) {
    for (Batch& b : g_batches)
        if (b.file == file) return &b;
    return nullptr;
}

void Forget(const std::string& file) {
    std::erase_if(g_cache, [&](const CachedFile& c) { return c.file == file; });
}

CachedFile& Remember(CachedFile&& entry) {
    Forget(entry.file);
    if (g_cache.size() >= kCachedFiles) g_cache.erase(g_cache.begin());
    g_cache.push_back(std::move(entry));
    return g_cache.back();
}

// The file's parse as it is on disk now; nullptr when there is no file to read.
const CachedFile* Current(const std::string& file) {
    Stamp now;
    if (!StampOfPath(file, now)) {
        Forget(file);
        return nullptr;
    }
    CachedFile* known = nullptr;
    for (CachedFile& c : g_cache)
        if (c.file == file && c.stamp == now) known = &c;
    if (known && !known->racy) return known;
    CachedFile entry;
    entry.file = file;
    std::string bytes;
    if (!ReadAll(file, bytes, entry.stamp)) {
        Forget(file);
        return nullptr;
    }
    if (known && known->stamp == entry.stamp && known->bytes == bytes) {
        if (!Racy(known->stamp)) {
            known->racy = false;
            std::string().swap(known->bytes);
        }
        return known;
    }
    entry.parsed.lines = LinesOf(bytes);
    entry.stored = SameAsStored(entry.parsed.lines, bytes);
    entry.parsed.Reindex();
    entry.racy = Racy(entry.stamp);
    if (entry.racy) entry.bytes = std::move(bytes);
    return &Remember(std::move(entry));
}

// After a store of these lines: the next read takes them instead of parsing the file again.
void Stored(const std::string& file, std::vector<Line>&& lines) {
    CachedFile entry;
    entry.file = file;
    if (!StampOfPath(file, entry.stamp)) {
        Forget(file);
        return;
    }
    entry.stored = true;
    entry.racy = Racy(entry.stamp);
    if (entry.racy) entry.bytes = StoredBytes(lines);
    entry.parsed.lines = std::move(lines);
    entry.parsed.Reindex();
    Remember(std::move(entry));
}

// The file's lines for a read: from its open batch, else as on disk.
const Parsed& ReadLines(const std::string& file) {
    static const Parsed kNone;
    if (const Batch* b = FindBatch(file)) return b->parsed;
    const CachedFile* c = Current(file);
    return c ? c->parsed : kNone;
}

}  // namespace

int32_t GetPrivateProfileString(const ProfileText& section, const ProfileText& key,
                                const ProfileText& defaultValue, std::string& out,
                                size_t bufferSize, const std::string& file) {
    out.clear();
    if (bufferSize == 0) return 0;
    if (bufferSize > size_t(INT32_MAX)) bufferSize = size_t(INT32_MAX);
    std::lock_guard<std::mutex> lock(g_lock);
    const Parsed& parsed = ReadLines(file);
    const std::vector<Line>& lines = parsed.lines;
    if (!section.text) {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == Line::Section) names.push_back(l.name);
        return CopyList(names, out, bufferSize);
    }
    size_t header = parsed.Section(Trim(*section.text));
    if (!key.text) {
        std::vector<std::string> names;
        if (header != std::string::npos) {
            size_t end = SectionEnd(lines, header);
            for (size_t i = header + 1; i < end; ++i)
                if (lines[i].kind == Line::Key) names.push_back(lines[i].name);
        }
        return CopyList(names, out, bufferSize);
    }
    size_t at = header == std::string::npos ? std::string::npos : parsed.Key(header, Trim(*key.text));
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
    b.parsed.lines = std::move(after);
    b.parsed.Reindex();
    b.stored = true;
    b.changed = true;
    return true;
}

// Deleting what is not there leaves the file as it is.
bool DeletesNothing(const Parsed& parsed, const ProfileText& section, const ProfileText& key,
                    const ProfileText& value) {
    const size_t header = parsed.Section(Trim(*section.text));
    if (header == std::string::npos && (!key.text || !value.text)) return true;
    return key.text && !value.text && parsed.Key(header, Trim(*key.text)) == std::string::npos;
}

// Stores the lines and keeps them as the file's parse.
bool StoreAndKeep(std::vector<Line>&& lines, const std::string& file) {
    if (!Store(lines, file)) {
        Forget(file);
        return false;
    }
    Stored(file, std::move(lines));
    return true;
}

}  // namespace

bool WritePrivateProfileString(const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& file) {
    if (file.empty() || !EditOk(section, key, value)) return false;
    std::lock_guard<std::mutex> lock(g_lock);
    if (Batch* b = FindBatch(file)) {
        if (DeletesNothing(b->parsed, section, key, value)) return true;
        std::vector<Line> after = b->parsed.lines;
        ApplyEdit(after, section, key, value);
        // As below: a write that leaves the file byte for byte as it is stores nothing.
        const bool rewrites = !(b->stored && SameLines(after, b->parsed.lines));
        return EditInBatch(*b, std::move(after), rewrites);
    }
    static const CachedFile kNone;
    const CachedFile* current = Current(file);
    const CachedFile& before = current ? *current : kNone;
    if (DeletesNothing(before.parsed, section, key, value)) return true;
    std::vector<Line> lines = before.parsed.lines;
    ApplyEdit(lines, section, key, value);
    // A value written again as it stands: the file would come out byte for byte the same, and a
    // rewrite (a flush to disk and a rename) for nothing is what makes closing slow.
    if (current && before.stored && SameLines(lines, before.parsed.lines)) return true;
    return StoreAndKeep(std::move(lines), file);
}

bool WritePrivateProfileStrings(const std::string& section, const std::vector<ProfileEdit>& edits,
                                const std::string& file) {
    if (file.empty()) return false;
    for (const ProfileEdit& e : edits)
        if (!e.key.text || !EditOk(section, e.key, e.value)) return false;
    std::lock_guard<std::mutex> lock(g_lock);
    if (Batch* b = FindBatch(file)) {
        std::vector<Line> after = b->parsed.lines;
        for (const ProfileEdit& e : edits) ApplyEdit(after, section, e.key, e.value);
        const bool rewrites = !SameLines(after, b->parsed.lines);
        return EditInBatch(*b, std::move(after), rewrites);
    }
    const CachedFile* current = Current(file);
    std::vector<Line> lines = current ? current->parsed.lines : std::vector<Line>{};
    for (const ProfileEdit& e : edits) ApplyEdit(lines, section, e.key, e.value);
    if (current ? SameLines(lines, current->parsed.lines) : lines.empty()) return true;
    return StoreAndKeep(std::move(lines), file);
}

ProfileBatch::ProfileBatch(const std::string& file) : file_(file) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (Batch* b = FindBatch(file)) {
        ++b->depth;
        return;
    }
    Batch b;
    b.file = file;
    b.depth = 1;
    if (const CachedFile* c = Current(file)) {
        b.existed = true;
        b.storedAtStart = c->stored;
        b.original = c->parsed.lines;
        b.parsed = c->parsed;
    }
    b.stored = b.existed && b.storedAtStart;
    g_batches.push_back(std::move(b));
}

ProfileBatch::~ProfileBatch() { Commit(); }

bool ProfileBatch::Commit() {
    if (!open_) return true;
    open_ = false;
    std::lock_guard<std::mutex> lock(g_lock);
    Batch* b = FindBatch(file_);
    if (!b) return true;
    if (--b->depth > 0) return true;
    Batch done = std::move(*b);
    g_batches.erase(g_batches.begin() + (b - g_batches.data()));
    // Stored under the lock: a read meanwhile waits and then finds the file as the batch left it.
    if (!done.changed || (done.existed && done.storedAtStart && SameLines(done.parsed.lines, done.original)))
        return true;
    return StoreAndKeep(std::move(done.parsed.lines), file_);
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

namespace detail {
int64_t ProfileParses() { return g_parses.load(); }
}  // namespace detail

}  // namespace win
