# How the build is kept short: the compiler cache, the linker, precompiled
# Qt headers and unity builds.
#
# Precompiled headers: one header set is compiled once per kind of target
# (widget-free libraries, libraries with widgets, test programs) in a small
# target of its own, and every target of that kind reuses it. A reused
# header must have been compiled with the same flags as its users, so the
# kinds follow the flags that differ between them: libraries are compiled
# position independent (-fPIC), programs as position-independent
# executables (-fPIE), and the test programs' Qt Test headers look at which
# Qt modules a program links (QT_WIDGETS_LIB, QT_NETWORK_LIB, ...), so every
# test program links the same ones (tests/CMakeLists.txt).
#
# Unity builds: a library's sources are compiled a batch at a time as one
# translation unit, so the headers every source includes are read and their
# inline functions compiled once per batch instead of once per source. A
# source that cannot share a batch (it defines a file-local name another
# source of its folder defines too) is left out with ferro_unity_exclude()
# (ferro_add_library's SEPARATE).
#
# FERRO_PCH=OFF and FERRO_UNITY=OFF build every source on its own, which
# shows an include a source forgot.

option(FERRO_PCH "Precompile the Qt headers the sources share" ON)
option(FERRO_UNITY "Compile each library's sources in batches (unity build)" ON)
set(FERRO_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths below the source folder are hashed relative to it and the working
  # folder is left out, so a clone in another folder (CI's, a work tree)
  # reuses what this one compiled. A precompiled header is hashed by its
  # contents; its definitions and the time it was made are not (it is made
  # in the same build that uses it).
  set(ccacheLauncher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccacheLauncher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccacheLauncher})
endif()

# The linker: gold (binutils, which the compiler comes with) links the
# three hundred programs and libraries of a test build in about a third of
# the time of the default linker. FERRO_FAST_LINKER=OFF links with the
# default.
option(FERRO_FAST_LINKER "Link with gold where the compiler can" ON)
if(FERRO_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold" FERRO_HAS_GOLD_LINKER)
  if(FERRO_HAS_GOLD_LINKER)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# The header sets. Qt and the standard library only: the project's own
# headers change too often to be worth precompiling.
set(FERRO_PCH_CORE
  <vector> <map> <memory> <functional> <algorithm> <atomic> <mutex> <string>
  <QtCore/QtGlobal> <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QList> <QtCore/QVector> <QtCore/QMap> <QtCore/QHash> <QtCore/QSet> <QtCore/QVariant>
  <QtCore/QDebug> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QDir> <QtCore/QSaveFile>
  <QtCore/QIODevice> <QtCore/QTextStream> <QtCore/QDateTime> <QtCore/QElapsedTimer>
  <QtCore/QThread> <QtCore/QMutex> <QtCore/QMutexLocker> <QtCore/QWaitCondition>
  <QtCore/QMetaType> <QtCore/QCoreApplication> <QtCore/QSettings> <QtCore/QTimer>
  <QtCore/QPointer> <QtCore/QSharedPointer> <QtCore/QRegularExpression>
  <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonArray>)
set(FERRO_PCH_WIDGETS ${FERRO_PCH_CORE}
  <QtGui/QColor> <QtGui/QFont> <QtGui/QPixmap> <QtGui/QIcon> <QtGui/QPainter> <QtGui/QCursor>
  <QtGui/QCloseEvent> <QtGui/QResizeEvent> <QtGui/QKeyEvent> <QtGui/QStandardItemModel>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QMainWindow>
  <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QToolButton> <QtWidgets/QCheckBox>
  <QtWidgets/QRadioButton> <QtWidgets/QComboBox> <QtWidgets/QSpinBox> <QtWidgets/QDoubleSpinBox>
  <QtWidgets/QLineEdit> <QtWidgets/QTextEdit> <QtWidgets/QPlainTextEdit> <QtWidgets/QTextBrowser>
  <QtWidgets/QGroupBox> <QtWidgets/QFrame> <QtWidgets/QTabWidget> <QtWidgets/QSplitter>
  <QtWidgets/QHBoxLayout> <QtWidgets/QVBoxLayout> <QtWidgets/QGridLayout>
  <QtWidgets/QHeaderView> <QtWidgets/QTableWidget> <QtWidgets/QTableView> <QtWidgets/QTreeView>
  <QtWidgets/QTreeWidget> <QtWidgets/QListWidget> <QtWidgets/QMenu> <QtWidgets/QAction>
  <QtWidgets/QProgressBar> <QtWidgets/QDialogButtonBox> <QtWidgets/QMessageBox>
  <QtWidgets/QScrollArea> <QtWidgets/QStackedWidget>)
set(FERRO_PCH_TEST ${FERRO_PCH_WIDGETS}
  <QtTest/QtTest> <QtTest/QSignalSpy> <QtCore/QTemporaryDir>)

# A target that holds nothing but a precompiled header for others to reuse.
# PROGRAM makes it a program's (-fPIE), otherwise a library's (-fPIC).
function(ferro_pch_holder name)
  cmake_parse_arguments(ARG "PROGRAM" "" "HEADERS;LIBS" ${ARGN})
  set(src ${CMAKE_BINARY_DIR}/ferro_pch/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Holds the precompiled header ${name}.\n")
  endif()
  if(ARG_PROGRAM)
    file(WRITE ${CMAKE_BINARY_DIR}/ferro_pch/${name}_main.cpp "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${src} ${CMAKE_BINARY_DIR}/ferro_pch/${name}_main.cpp)
  else()
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${src})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(FERRO_PCH)
  if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Without it the cache cannot hash a source that uses a precompiled
    # header when it falls back to preprocessing it.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  elseif(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
  ferro_pch_holder(ferro_pch_core HEADERS ${FERRO_PCH_CORE} LIBS Qt5::Core)
  ferro_pch_holder(ferro_pch_widgets HEADERS ${FERRO_PCH_WIDGETS} LIBS Qt5::Widgets)
endif()

# ferro_build_speed(<target> CORE|WIDGETS|TEST [NO_UNITY])
# The precompiled header of the target's kind and, for a library, unity
# batches. Called in the folder that defines the target, after the target
# has all its sources.
function(ferro_build_speed target)
  cmake_parse_arguments(ARG "CORE;WIDGETS;TEST;NO_UNITY" "" "" ${ARGN})
  if(FERRO_PCH)
    if(ARG_CORE)
      target_precompile_headers(${target} REUSE_FROM ferro_pch_core)
    elseif(ARG_WIDGETS)
      target_precompile_headers(${target} REUSE_FROM ferro_pch_widgets)
    elseif(ARG_TEST)
      target_precompile_headers(${target} REUSE_FROM ferro_pch_test)
    endif()
  endif()
  if(FERRO_UNITY AND NOT ARG_NO_UNITY)
    # At the end of the folder's list file, when every source property the
    # folder sets is known.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL ferro_unity_batches [[${target}]])")
  endif()
endfunction()

# A batch holds sources of one folder only: the sources of a folder are
# written together (a folder of one chip family says `using namespace` on
# its constants, the next folder on another's), so they share their
# file-local names the least with each other. A folder's sources are dealt
# into as few batches of at most FERRO_UNITY_BATCH as hold them, evenly.
# Sources marked with ferro_unity_exclude() and those with compile
# definitions or options of their own stay on their own.
#
# The batch files are written here rather than by CMake's UNITY_BUILD: they
# include their sources by paths relative to themselves, so that a clone in
# another folder writes the same files and the compiler cache can reuse what
# the first clone compiled.
function(ferro_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(f ${sources})
    if(NOT f MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${f} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defs ${f} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${f} COMPILE_OPTIONS)
    if(skip OR defs OR opts)
      continue()
    endif()
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(dir ${abs} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED files_${key})
      list(APPEND folders ${key})
      set(dir_${key} ${dir})
    endif()
    list(APPEND files_${key} ${abs})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batchFiles)
  foreach(key ${folders})
    list(SORT files_${key})
    list(LENGTH files_${key} n)
    if(n LESS 2)
      continue()
    endif()
    math(EXPR batches "(${n} + ${FERRO_UNITY_BATCH} - 1) / ${FERRO_UNITY_BATCH}")
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${dir_${key}})
    if(rel STREQUAL "")
      set(rel top)
    endif()
    string(MAKE_C_IDENTIFIER "${rel}" group)
    set(i 0)
    foreach(f ${files_${key}})
      math(EXPR b "${i} * ${batches} / ${n}")
      file(RELATIVE_PATH inc ${out} ${f})
      string(APPEND text_${b} "#include \"${inc}\"\n")
      math(EXPR i "${i} + 1")
    endforeach()
    math(EXPR last "${batches} - 1")
    foreach(b RANGE ${last})
      set(batch ${out}/${group}_${b}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "// A unity batch of ${target}.\n${text_${b}}" @ONLY)
      unset(text_${b})
      list(APPEND batchFiles ${batch})
    endforeach()
    set_source_files_properties(${files_${key}} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  target_sources(${target} PRIVATE ${batchFiles})
  set_source_files_properties(${batchFiles} PROPERTIES SKIP_AUTOGEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A type of a source that uses its file-local types is no longer in
    # the main file of its translation unit.
    set_source_files_properties(${batchFiles} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

# ferro_unity_exclude(<sources...>): sources of the calling folder that are
# compiled on their own.
function(ferro_unity_exclude)
  foreach(f ${ARGN})
    set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
