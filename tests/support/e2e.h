// End-to-end helper: runs the built `uhr` executable through the headless
// host and reads back what it did.
//
// Use:
//
//     #include "support/e2e.h"   // tests/ is on the include path of every test program
//
//     e2e::Options o;
//     o.args = {"/s"};                       // the command line, word by word
//     o.screen = "640x480";                  // UHR_SCREEN
//     o.clock = "10:08:30";                  // UHR_CLOCK
//     o.controlIni = "[ScreenSaver]\r\nPassword=\r\n";   // optional: control.ini before the run
//     o.script = "wait 1000\nsnapshot a.png\ntree\nstats\nkey a\n";
//     e2e::Result r = e2e::Run(o);
//
//     r.status                 exit status (0/1 the program's, 2 bad setting or script, 3 script ended
//                              first, -1 killed after Options::timeoutSeconds)
//     r.out, r.err             stdout and stderr
//     r.trees                  one vector of TreeRecord per `tree` command, in order
//     r.stats                  one Stats per `stats` command, in order
//     r.Image("a.png")         a snapshot (written relative to the run's directory), 0x00RRGGBB pixels
//     r.ReadFile("control.ini") a file of the run's Windows directory (UHR_WINDIR), "" when missing
//     r.windir, r.dir          the Windows directory and the run's working directory
//
// Each run gets a fresh temporary directory (working directory and
// UHR_WINDIR below it), removed when the Result goes (set UHR_KEEP_E2E=1 to
// keep it).  The executable is ${UHR_BINARY_DIR}/platform/uhr; UHR_BINARY_DIR
// comes from the environment, else from the compile definition.  The child
// gets the parent's environment without any UHR_* variable, plus
// UHR_HOST=headless and the settings of the Options (and Options::env).
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace e2e {

struct Options {
    std::vector<std::string> args;                 // the program's arguments
    std::string screen = "640x480";                // UHR_SCREEN ("" leaves it unset)
    std::string clock = "12:00:00";                // UHR_CLOCK ("" leaves it unset)
    std::string script;                            // UHR_SCRIPT's text
    bool useScript = true;                         // false: no UHR_SCRIPT at all
    std::optional<std::string> controlIni;         // control.ini written before the run
    std::vector<std::pair<std::string, std::string>> files;  // more files for the Windows directory
    std::vector<std::pair<std::string, std::string>> env;    // more environment (or overrides)
    std::string windir;                            // a Windows directory to use instead of a fresh one
    int timeoutSeconds = 240;                      // generous: a busy machine under the sanitizers is slow
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Valid() const { return width > 0 && height > 0; }
};

struct TreeRecord {
    int hwnd = 0, parent = 0, owner = 0;
    std::string cls;
    int id = 0;
    std::string text;        // UTF-8; empty for password edits
    int textLength = -1;     // password edits only
    int rect[4] = {0, 0, 0, 0};
    uint32_t style = 0;
    bool visible = false, enabled = false, active = false, focus = false;
    int checked = 0;
    bool isDefault = false;
    std::string line;        // as printed
};

struct Stats {
    int bitmap = 0, brush = 0, pen = 0, region = 0, font = 0, dc = 0, window = 0, timer = 0, hook = 0;
    std::string line;
};

// ---- A small JSON reader for the lines the host prints ----------------------

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
    const Json* Get(const std::string& k) const {
        auto it = fields.find(k);
        return it == fields.end() ? nullptr : &it->second;
    }
};

inline bool ParseJson(const char*& p, Json& out) {
    auto skip = [&] { while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p; };
    skip();
    if (*p == '{') {
        out.kind = Json::Object;
        ++p;
        skip();
        if (*p == '}') return ++p, true;
        for (;;) {
            Json key;
            if (!ParseJson(p, key) || key.kind != Json::String) return false;
            skip();
            if (*p++ != ':') return false;
            Json value;
            if (!ParseJson(p, value)) return false;
            out.fields[key.s] = std::move(value);
            skip();
            if (*p == ',') { ++p; continue; }
            if (*p == '}') return ++p, true;
            return false;
        }
    }
    if (*p == '[') {
        out.kind = Json::Array;
        ++p;
        skip();
        if (*p == ']') return ++p, true;
        for (;;) {
            Json value;
            if (!ParseJson(p, value)) return false;
            out.items.push_back(std::move(value));
            skip();
            if (*p == ',') { ++p; continue; }
            if (*p == ']') return ++p, true;
            return false;
        }
    }
    if (*p == '"') {
        out.kind = Json::String;
        ++p;
        while (*p && *p != '"') {
            if (*p == '\\') {
                ++p;
                switch (*p) {
                case 'n': out.s += '\n'; break;
                case 'r': out.s += '\r'; break;
                case 't': out.s += '\t'; break;
                case 'u': {
                    unsigned code = unsigned(std::strtoul(std::string(p + 1, 4).c_str(), nullptr, 16));
                    p += 4;
                    if (code < 0x80) out.s += char(code);
                    else if (code < 0x800) out.s += char(0xC0 | (code >> 6)), out.s += char(0x80 | (code & 0x3F));
                    else out.s += char(0xE0 | (code >> 12)), out.s += char(0x80 | ((code >> 6) & 0x3F)),
                         out.s += char(0x80 | (code & 0x3F));
                    break;
                }
                default: out.s += *p;
                }
                ++p;
            } else {
                out.s += *p++;
            }
        }
        if (*p != '"') return false;
        ++p;
        return true;
    }
    if (!std::strncmp(p, "true", 4)) return out.kind = Json::Bool, out.b = true, p += 4, true;
    if (!std::strncmp(p, "false", 5)) return out.kind = Json::Bool, out.b = false, p += 5, true;
    if (!std::strncmp(p, "null", 4)) return out.kind = Json::Null, p += 4, true;
    char* end = nullptr;
    out.n = std::strtod(p, &end);
    if (end == p) return false;
    out.kind = Json::Number;
    p = end;
    return true;
}

inline bool ParseJsonLine(const std::string& line, Json& out) {
    const char* p = line.c_str();
    return ParseJson(p, out);
}

inline bool ParseTreeLine(const std::string& line, TreeRecord& r) {
    Json j;
    if (!ParseJsonLine(line, j) || j.kind != Json::Object || !j.Get("hwnd")) return false;
    auto num = [&](const char* k) { const Json* v = j.Get(k); return v ? int(v->n) : 0; };
    auto flag = [&](const char* k) { const Json* v = j.Get(k); return v && v->b; };
    r = TreeRecord{};
    r.line = line;
    r.hwnd = num("hwnd");
    r.parent = num("parent");
    r.owner = num("owner");
    if (const Json* v = j.Get("class")) r.cls = v->s;
    r.id = num("id");
    if (const Json* v = j.Get("text")) r.text = v->s;
    if (const Json* v = j.Get("textLength")) r.textLength = int(v->n);
    if (const Json* v = j.Get("rect"); v && v->items.size() == 4)
        for (int i = 0; i < 4; ++i) r.rect[i] = int(v->items[size_t(i)].n);
    if (const Json* v = j.Get("style")) r.style = uint32_t(std::strtoul(v->s.c_str(), nullptr, 16));
    r.visible = flag("visible");
    r.enabled = flag("enabled");
    r.active = flag("active");
    r.focus = flag("focus");
    r.checked = num("checked");
    r.isDefault = flag("default");
    return true;
}

inline bool ParseStatsLine(const std::string& line, Stats& s) {
    Json j;
    if (!ParseJsonLine(line, j) || j.kind != Json::Object || !j.Get("gdi")) return false;
    const Json& g = *j.Get("gdi");
    auto num = [](const Json& o, const char* k) { const Json* v = o.Get(k); return v ? int(v->n) : 0; };
    s = Stats{};
    s.line = line;
    s.bitmap = num(g, "bitmap");
    s.brush = num(g, "brush");
    s.pen = num(g, "pen");
    s.region = num(g, "region");
    s.font = num(g, "font");
    s.dc = num(j, "dc");
    s.window = num(j, "window");
    s.timer = num(j, "timer");
    s.hook = num(j, "hook");
    return true;
}

// ---- PNG -------------------------------------------------------------------

inline Image ReadPng(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    return image;
}

// ---- Running -----------------------------------------------------------------

inline std::string BinaryDir() {
    if (const char* v = std::getenv("UHR_BINARY_DIR"); v && *v) return v;
#ifdef UHR_BINARY_DIR
    return UHR_BINARY_DIR;
#else
    return ".";
#endif
}

inline std::string UhrPath() { return BinaryDir() + "/platform/uhr"; }

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct TempDir {
    std::string path;
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/uhr-e2e-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path = buf.data();
    }
    ~TempDir() {
        const char* keep = std::getenv("UHR_KEEP_E2E");
        if (keep && *keep && *keep != '0') return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

struct Result {
    int status = -1;
    std::string out, err;
    std::string dir;     // the working directory of the run
    std::string windir;  // its UHR_WINDIR
    std::vector<std::vector<TreeRecord>> trees;
    std::vector<Stats> stats;
    std::shared_ptr<TempDir> temp;

    e2e::Image Image(const std::string& name) const {
        return ReadPng(name.size() && name[0] == '/' ? name : dir + "/" + name);
    }
    std::string ReadFile(const std::string& name) const { return Slurp(windir + "/" + name); }
    bool HasFile(const std::string& name) const { return access((windir + "/" + name).c_str(), F_OK) == 0; }
    // The windows of the last tree with that class (or id), for quick looks.
    const TreeRecord* Find(int id, const char* cls = nullptr, size_t tree = size_t(-1)) const {
        if (trees.empty()) return nullptr;
        const auto& t = trees[tree == size_t(-1) ? trees.size() - 1 : tree];
        for (const TreeRecord& r : t)
            if (r.id == id && (!cls || r.cls == cls)) return &r;
        return nullptr;
    }
};

// Whether a window line cannot belong to the tree read so far, so that it
// starts the next `tree` command's output: a tree lists no window twice,
// lists an owned window above its owner, and holds one active window at most.
// (Two trees printed back to back stay one when the later one only adds an
// unowned, inactive window at the top or the earlier one's last windows are
// gone; the lines alone cannot tell those apart.)
inline bool StartsNextTree(const std::vector<TreeRecord>& tree, const TreeRecord& t) {
    for (const TreeRecord& earlier : tree) {
        if (earlier.hwnd == t.hwnd) return true;
        if (t.parent != 0) continue;
        if (t.owner != 0 && earlier.hwnd == t.owner) return true;
        if (t.active && earlier.active) return true;
    }
    return false;
}

inline void ParseOutput(Result& r) {
    std::istringstream in(r.out);
    std::string line;
    bool inTree = false;
    while (std::getline(in, line)) {
        TreeRecord t;
        Stats s;
        if (ParseTreeLine(line, t)) {
            if (!inTree || StartsNextTree(r.trees.back(), t)) r.trees.emplace_back();
            inTree = true;
            r.trees.back().push_back(t);
            continue;
        }
        inTree = false;
        if (ParseStatsLine(line, s)) r.stats.push_back(s);
    }
}

inline Result Run(const Options& o) {
    Result r;
    r.temp = std::make_shared<TempDir>();
    r.dir = r.temp->path;
    r.windir = o.windir.empty() ? r.dir + "/windows" : o.windir;
    mkdir(r.windir.c_str(), 0777);
    if (o.controlIni) Spit(r.windir + "/control.ini", *o.controlIni);
    for (const auto& [name, text] : o.files) Spit(r.windir + "/" + name, text);
    std::string scriptPath = r.dir + "/script.txt";
    if (o.useScript) Spit(scriptPath, o.script);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "UHR_", 4) != 0) env.push_back(*e);
    auto set = [&](const std::string& k, const std::string& v) {
        for (auto it = env.begin(); it != env.end(); ++it)
            if (it->compare(0, k.size() + 1, k + "=") == 0) {
                env.erase(it);
                break;
            }
        env.push_back(k + "=" + v);
    };
    set("UHR_HOST", "headless");
    set("UHR_WINDIR", r.windir);
    if (!o.screen.empty()) set("UHR_SCREEN", o.screen);
    if (!o.clock.empty()) set("UHR_CLOCK", o.clock);
    if (o.useScript) set("UHR_SCRIPT", scriptPath);
    for (const auto& [k, v] : o.env) set(k, v);

    std::string exe = UhrPath();
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), o.args.begin(), o.args.end());
    std::string outPath = r.dir + "/stdout.txt", errPath = r.dir + "/stderr.txt";

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(r.dir.c_str()) != 0) _exit(127);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(s.data());
        e.push_back(nullptr);
        execve(exe.c_str(), a.data(), e.data());
        _exit(127);
    }
    int wstatus = 0;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(o.timeoutSeconds)) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.status = -1;
            r.out = Slurp(outPath);
            r.err = Slurp(errPath) + "\n[killed after timeout]";
            ParseOutput(r);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    ParseOutput(r);
    return r;
}

}  // namespace e2e
