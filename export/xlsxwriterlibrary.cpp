#include "xlsxwriterlibrary.h"

#ifdef SB_XLSXWRITER_SONAME
#include <dlfcn.h>
#include <mutex>
#endif

namespace sb {

#ifdef SB_XLSXWRITER_SONAME

const XlsxWriterLibrary* xlsxWriterLibrary(QString* error) {
    static XlsxWriterLibrary library;
    static QString problem;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // Kept loaded until exit: a workbook is rarely the last.
        void* handle = dlopen(SB_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problem = QString::fromLocal8Bit(dlerror());
            return;
        }
        bool complete = true;
#define SB_XLSXWRITER_RESOLVE(name)                                                                \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                      \
    complete = complete && library.name != nullptr;
        SB_XLSXWRITER_FUNCTIONS(SB_XLSXWRITER_RESOLVE)
#undef SB_XLSXWRITER_RESOLVE
        if (!complete)
            problem = QStringLiteral("%1 lacks a function the board needs")
                          .arg(QStringLiteral(SB_XLSXWRITER_SONAME));
    });
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    return &library;
}

#else

const XlsxWriterLibrary* xlsxWriterLibrary(QString*) {
    static const XlsxWriterLibrary library = [] {
        XlsxWriterLibrary linked;
#define SB_XLSXWRITER_LINKED(name) linked.name = &::name;
        SB_XLSXWRITER_FUNCTIONS(SB_XLSXWRITER_LINKED)
#undef SB_XLSXWRITER_LINKED
        return linked;
    }();
    return &library;
}

#endif

} // namespace sb
