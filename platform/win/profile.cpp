// The settings-file reader and writer: parsing, section and key lookup, edits kept section by section.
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

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimRight(std::string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

// One line of the file. A section's name (inside the brackets) and a key's name and value (before
// and after "=", trimmed, quotes still on) are kept as places in raw, so that a line costs one
// string.
struct Line {
    std::string raw;  // as read, without its line end
    enum Kind : uint8_t { Other, Section, Key } kind = Other;
    size_t nameAt = 0, nameLen = 0, valueAt = 0, valueLen = 0;

    std::string_view Name() const { return std::string_view(raw).substr(nameAt, nameLen); }
    std::string_view Value() const { return std::string_view(raw).substr(valueAt, valueLen); }
    bool Blank() const { return TrimView(raw).empty(); }
};

Line Parse(std::string raw) {
    Line l;
    l.raw = std::move(raw);
    const std::string_view all(l.raw);
    const std::string_view t = TrimView(all);
    auto at = [&](std::string_view part) { return size_t(part.data() - all.data()); };
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        if (close == npos) return l;  // malformed: kept, not a section
        const std::string_view name = TrimView(t.substr(1, close - 1));
        l.kind = Line::Section;
        l.nameAt = at(name);
        l.nameLen = name.size();
        return l;
    }
    const size_t eq = t.find('=');
    if (eq == npos) return l;
    const std::string_view name = TrimView(t.substr(0, eq));
    const std::string_view value = TrimView(t.substr(eq + 1));
    l.kind = Line::Key;
    l.nameAt = at(name);
    l.nameLen = name.size();
    l.valueAt = at(value);
    l.valueLen = value.size();
    return l;
}

bool SameLines(const std::vector<Line>& a, const std::vector<Line>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Line& x, const Line& y) { return x.raw == y.raw; });
}

// Sections up to this many lines are searched line by line; longer ones through an index.
constexpr size_t kScannedLines = 32;

// A section: its header and the lines up to the next header. The file's first block holds the
// lines before the first header and has none. A write changes one block, so that its cost is the
// section's, not the file's.
struct Block {
    std::vector<Line> lines;
    // Of a long section: the first line of each key by folded name, made at the first look-up
    // (most sections of a large file are never read) and dropped when lines move.
    mutable std::unordered_map<std::string, size_t> keys;
    mutable bool indexed = false;

    // The first line of the key in this section (the block of a header), or npos.
    size_t Key(std::string_view key) const {
        if (lines.size() <= kScannedLines) {
            for (size_t i = 1; i < lines.size(); ++i)
                if (lines[i].kind == Line::Key && basic::SameTextAscii(lines[i].Name(), key)) return i;
            return npos;
        }
        if (!indexed) {
            keys.clear();
            for (size_t i = 1; i < lines.size(); ++i)
                if (lines[i].kind == Line::Key) keys.emplace(Folded(lines[i].Name()), i);
            indexed = true;
        }
        const auto it = keys.find(Folded(key));
        return it == keys.end() ? npos : it->second;
    }

    void Unindex() {
        keys.clear();
        indexed = false;
    }
};

// The walks over every line of a file (parse, store, comparison with the bytes on disk).
std::atomic<int64_t> g_parses{0};
std::atomic<int64_t> g_passes{0};

// A file's lines in blocks, with the first block of every section name looked up by name.
struct Parsed {
    std::vector<Block> blocks = std::vector<Block>(1);
    std::unordered_map<std::string, size_t> sections;  // folded name -> first block

    void IndexSections() {
        sections.clear();
        for (size_t b = 1; b < blocks.size(); ++b) sections.emplace(Folded(blocks[b].lines[0].Name()), b);
    }

    // The first block of the section, or npos.
    size_t Section(std::string_view name) const {
        const auto it = sections.find(Folded(name));
        return it == sections.end() ? npos : it->second;
    }

    const Line* LastLine() const {
        for (size_t b = blocks.size(); b-- > 0;)
            if (!blocks[b].lines.empty()) return &blocks[b].lines.back();
        return nullptr;
    }
};

// The file's lines; stored tells whether they are its bytes exactly as Store writes them (every
// line ended by CR LF).
Parsed ParseFile(std::string_view data, bool& stored) {
    ++g_parses;
    ++g_passes;
    Parsed p;
    stored = true;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t nl = data.find('\n', pos);
        const size_t end = nl == npos ? data.size() : nl;
        std::string_view raw = data.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        else
            stored = false;
        if (nl == npos) stored = false;
        Line l = Parse(std::string(raw));
        if (l.kind == Line::Section) p.blocks.emplace_back();
        p.blocks.back().lines.push_back(std::move(l));
        pos = end + 1;
    }
    p.IndexSections();
    return p;
}

// Whether the bytes are the lines as Store writes them.
bool SameAsStored(const Parsed& p, std::string_view bytes) {
    ++g_passes;
    size_t at = 0;
    for (const Block& b : p.blocks)
        for (const Line& l : b.lines) {
            if (bytes.compare(at, l.raw.size(), l.raw) != 0) return false;
            at += l.raw.size();
            if (bytes.compare(at, 2, "\r\n") != 0) return false;
            at += 2;
        }
    return at == bytes.size();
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
    std::string bytes;    // while racy and not stored: the bytes parsed
};

int64_t Ns(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return Ns(t);
}

// How long a change can hide in a file's stamp. Times with parts finer than 10 ms come from a file
// system that keeps fine times: there two versions share a stamp only within the kernel's clock
// tick (10 ms at most). Other times may come in steps up to FAT's two seconds.
int64_t RacyMarginNs(const Stamp& stamp) {
    constexpr int64_t k10ms = 10'000'000;
    const bool fine = stamp.mtime.tv_nsec % k10ms != 0 && stamp.ctime.tv_nsec % k10ms != 0;
    return fine ? 100'000'000 : 3'000'000'000;
}

// Whether a file of this stamp read now may still change without a new stamp.
bool Racy(const Stamp& stamp) {
    return std::max(Ns(stamp.mtime), Ns(stamp.ctime)) > NowNs() - RacyMarginNs(stamp);
}

// Whether the file as read now is the version the entry holds.
bool Holds(const CachedFile& c, const std::string& bytes) {
    return c.stored ? SameAsStored(c.parsed, bytes) : c.bytes == bytes;
}

// A file's lines while a batch of it is open (ProfileBatch). The batch takes the file's parse over
// from the cache and gives it back when it ends without storing.
struct Batch {
    std::string file;
    int depth = 0;
    bool existed = false;         // the file was there when the batch began,
    bool storedAtStart = false;   // as Store writes its lines
    CachedFile state;             // the file as the writes so far leave it
    bool stored = false;          // the file as the writes leave it is lines as Store writes them
    bool changed = false;         // some write would have rewritten the file
    // Whether the file comes out as it was: a section added or deleted, and the lines at the start
    // of every block a write changed (while no section came or went).
    bool reshaped = false;
    std::unordered_map<size_t, std::vector<Line>> before;

    void Touch(size_t block) {
        if (!reshaped && block != npos && !before.count(block)) before.emplace(block, state.parsed.blocks[block].lines);
    }
    bool AsItWas() const {
        if (reshaped) return false;
        for (const auto& [block, lines] : before)
            if (!SameLines(lines, state.parsed.blocks[block].lines)) return false;
        return true;
    }
};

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

// Moves the entry out of the cache.
CachedFile TakeOut(CachedFile* entry) {
    CachedFile out = std::move(*entry);
    g_cache.erase(g_cache.begin() + (entry - g_cache.data()));
    return out;
}

// The file's parse as it is on disk now; nullptr when there is no file to read.
CachedFile* Current(const std::string& file) {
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
    if (known && known->stamp == entry.stamp && Holds(*known, bytes)) {
        if (!Racy(known->stamp)) {
            known->racy = false;
            std::string().swap(known->bytes);
        }
        return known;
    }
    entry.parsed = ParseFile(bytes, entry.stored);
    entry.racy = Racy(entry.stamp);
    if (entry.racy && !entry.stored) entry.bytes = std::move(bytes);
    return &Remember(std::move(entry));
}

// The file's lines for a read: from its open batch, else as on disk.
const Parsed& ReadLines(const std::string& file) {
    static const Parsed kNone;
    if (const Batch* b = FindBatch(file)) return b->state.parsed;
    const CachedFile* c = Current(file);
    return c ? c->parsed : kNone;
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

int32_t Copy(const std::string& text, std::string& out, size_t bufferSize) {
    size_t n = std::min(text.size(), bufferSize - 1);
    out.assign(text, 0, n);
    return int32_t(n);
}

int32_t CopyList(const std::vector<std::string_view>& names, std::string& out, size_t bufferSize) {
    std::string all;
    for (std::string_view n : names) {
        all += n;
        all.push_back('\0');
    }
    if (all.size() + 1 <= bufferSize) {
        out = all;
        return int32_t(all.size());
    }
    size_t n = bufferSize >= 2 ? bufferSize - 2 : 0;
    out.assign(all, 0, n);
    return int32_t(n);
}

bool HasLineBreak(const std::optional<std::string>& s) {
    return s && s->find_first_of("\r\n") != std::string::npos;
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
    std::vector<std::string_view> names;
    if (!section.text) {
        for (size_t b = 1; b < parsed.blocks.size(); ++b) names.push_back(parsed.blocks[b].lines[0].Name());
        return CopyList(names, out, bufferSize);
    }
    const size_t header = parsed.Section(TrimView(*section.text));
    if (!key.text) {
        if (header != npos)
            for (const Line& l : parsed.blocks[header].lines)
                if (l.kind == Line::Key) names.push_back(l.Name());
        return CopyList(names, out, bufferSize);
    }
    const size_t at = header == npos ? npos : parsed.blocks[header].Key(TrimView(*key.text));
    if (at == npos) return Copy(TrimRight(defaultValue.text.value_or("")), out, bufferSize);
    return Copy(Unquote(parsed.blocks[header].lines[at].Value()), out, bufferSize);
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

// A checked write of one key: a null value deletes it.
struct KeyEdit {
    std::string key;  // trimmed
    std::optional<std::string> value;
};

// Applies the write to a section's block; true when its lines change (else it is left as it was).
bool EditKey(Block& b, const KeyEdit& e) {
    const size_t at = b.Key(e.key);
    if (!e.value) {
        if (at == npos) return false;
        b.lines.erase(b.lines.begin() + long(at));
        b.Unindex();
        return true;
    }
    if (at != npos) {
        Line l = Parse(std::string(b.lines[at].Name()) + "=" + *e.value);  // keeps the stored spelling
        if (l.raw == b.lines[at].raw) return false;
        b.lines[at] = std::move(l);
        return true;
    }
    // After the section's last non-blank line, so trailing blank lines stay between sections. Only
    // blank lines follow it: no key moves.
    size_t end = b.lines.size();
    while (end > 1 && b.lines[end - 1].Blank()) --end;
    b.lines.insert(b.lines.begin() + long(end), Parse(e.key + "=" + *e.value));
    if (b.indexed) b.keys.emplace(Folded(e.key), end);
    return true;
}

// One write to the file's lines: the keys of one section written in order, or (keys empty and
// dropSection) the section deleted. Apply makes it; Changes tells, without making it, whether it
// would change the lines. A write costs its section's lines, not the file's.
struct Write {
    std::string section;  // trimmed
    std::vector<KeyEdit> keys;
    bool dropSection = false;

    bool SetsValue() const { return keys.size() == 1 && keys[0].value; }
    bool Deletes() const { return dropSection || (keys.size() == 1 && !keys[0].value); }

    // Applies the write; true when the lines changed. touch is told the block a write changes in
    // place before it does, reshape that a section is added or deleted.
    template <class Touch, class Reshape>
    bool Apply(Parsed& p, Touch&& touch, Reshape&& reshape) const {
        const size_t h = p.Section(section);
        if (dropSection) {
            if (h == npos) return false;
            reshape();
            p.blocks.erase(p.blocks.begin() + long(h));
            p.IndexSections();
            return true;
        }
        if (h != npos) {
            Block& b = p.blocks[h];
            if (keys.size() == 1) {  // in place
                touch(h);
                return EditKey(b, keys[0]);
            }
            Block after;
            after.lines = b.lines;
            for (const KeyEdit& e : keys) EditKey(after, e);
            if (SameLines(after.lines, b.lines)) return false;
            touch(h);
            b = std::move(after);
            return true;
        }
        Block added;
        added.lines.push_back(Parse("[" + section + "]"));
        bool changes = false;
        for (const KeyEdit& e : keys) changes |= EditKey(added, e);
        if (!changes) return false;
        // A blank line before a new section unless the file is empty or already ends in one.
        reshape();
        if (const Line* last = p.LastLine(); last && !last->Blank()) p.blocks.back().lines.push_back(Parse(""));
        p.sections.emplace(Folded(section), p.blocks.size());
        p.blocks.push_back(std::move(added));
        return true;
    }

    bool Apply(Parsed& p) const { return Apply(p, [](size_t) {}, [] {}); }

    bool Changes(const Parsed& p) const {
        const size_t h = p.Section(section);
        if (dropSection) return h != npos;
        if (h == npos) {
            for (const KeyEdit& e : keys)
                if (e.value) return true;
            return false;
        }
        if (keys.size() == 1) {
            const Block& b = p.blocks[h];
            const size_t at = b.Key(keys[0].key);
            if (!keys[0].value) return at != npos;
            return at == npos || Parse(std::string(b.lines[at].Name()) + "=" + *keys[0].value).raw != b.lines[at].raw;
        }
        Block after;
        after.lines = p.blocks[h].lines;
        for (const KeyEdit& e : keys) EditKey(after, e);
        return !SameLines(after.lines, p.blocks[h].lines);
    }
};

bool Store(const Parsed& p, const std::string& file) {
    // A file its owner made read-only stays as it is: the rename below would replace it anyway.
    if (const int32_t a = GetAttr(file); a >= 0 && (a & vbReadOnly)) return false;
    ++g_passes;
    return imaging::WriteFileAtomically(file, [&](FILE* f) {
        for (const Block& b : p.blocks)
            for (const Line& l : b.lines) {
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

// Stores the entry's lines and keeps them as the file's parse; false (and the parse forgotten)
// when the file cannot be written.
bool StoreAndKeep(CachedFile&& entry) {
    const std::string file = entry.file;
    if (!Store(entry.parsed, file) || !StampOfPath(file, entry.stamp)) {
        Forget(file);
        return false;
    }
    entry.stored = true;
    entry.racy = Racy(entry.stamp);
    std::string().swap(entry.bytes);
    Remember(std::move(entry));
    return true;
}

// A write inside a batch. single: a write of one key or section, which rewrites the file whenever
// it sets a value of a file not in the form Store writes; several writes to a section rewrite it
// only when its lines change. Refused as Store would refuse it.
bool WriteInBatch(Batch& b, const Write& w, bool single) {
    if (single && w.Deletes() && !w.Changes(b.state.parsed)) return true;  // nothing to delete
    const bool normalises = single && w.SetsValue() && !b.stored;
    if (ReadOnlyFile(b.file)) return !(normalises || w.Changes(b.state.parsed));
    const bool changes = w.Apply(
        b.state.parsed, [&](size_t block) { b.Touch(block); }, [&] { b.reshaped = true; });
    if (!changes && !normalises) return true;
    b.stored = true;
    b.changed = true;
    return true;
}

// A write outside a batch: the file is rewritten at once. Same rules as above.
bool WriteNow(const std::string& file, const Write& w, bool single) {
    CachedFile* current = Current(file);
    CachedFile none;
    none.file = file;
    CachedFile& entry = current ? *current : none;
    if (single && w.Deletes() && !w.Changes(entry.parsed)) return true;
    const bool normalises = single && w.SetsValue() && !(current && current->stored);
    // A value written again as it stands: the file would come out byte for byte the same, and a
    // rewrite (a flush to disk and a rename) for nothing is what makes closing slow.
    if (!w.Apply(entry.parsed) && !normalises) return true;
    // A failed store leaves no parse of the file either.
    return StoreAndKeep(current ? TakeOut(current) : std::move(none));
}

}  // namespace

bool WritePrivateProfileString(const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& file) {
    if (file.empty() || !EditOk(section, key, value)) return false;
    Write w;
    w.section = Trim(*section.text);
    if (key.text)
        w.keys.push_back({Trim(*key.text), value.text});
    else
        w.dropSection = true;
    std::lock_guard<std::mutex> lock(g_lock);
    if (Batch* b = FindBatch(file)) return WriteInBatch(*b, w, true);
    return WriteNow(file, w, true);
}

bool WritePrivateProfileStrings(const std::string& section, const std::vector<ProfileEdit>& edits,
                                const std::string& file) {
    if (file.empty()) return false;
    for (const ProfileEdit& e : edits)
        if (!e.key.text || !EditOk(section, e.key, e.value)) return false;
    Write w;
    w.section = Trim(section);
    for (const ProfileEdit& e : edits) w.keys.push_back({Trim(*e.key.text), e.value.text});
    std::lock_guard<std::mutex> lock(g_lock);
    if (Batch* b = FindBatch(file)) return WriteInBatch(*b, w, false);
    return WriteNow(file, w, false);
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
    b.state.file = file;
    if (CachedFile* c = Current(file)) {
        b.existed = true;
        b.storedAtStart = c->stored;
        b.state = TakeOut(c);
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
    if (!done.changed || (done.existed && done.storedAtStart && done.AsItWas())) {
        // The parse is the file's as it was: the next read checks it against the disk.
        if (done.existed) Remember(std::move(done.state));
        return true;
    }
    return StoreAndKeep(std::move(done.state));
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
int64_t ProfilePasses() { return g_passes.load(); }
}  // namespace detail

}  // namespace win
