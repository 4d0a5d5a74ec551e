# Warnings. Every source of the project is compiled with -Wall -Wextra, and
# the build says nothing. FERRO_WERROR (CI's build, tools/test.sh) keeps it
# so: a warning in the project's own sources fails the build. Only the
# project's targets get it; the headers of Qt, QCustomPlot and the other
# libraries found on the system are system headers and warn nothing.
#
# Qt's deprecations stay warnings: a few connections still use a deprecated
# overload of QComboBox::currentIndexChanged and go over to its index form
# later, and a newer Qt may deprecate more than this build knows.
option(FERRO_WERROR "Make compiler warnings in the project's sources errors" OFF)

add_compile_options(-Wall -Wextra)
if(FERRO_WERROR)
  add_compile_options(-Werror -Wno-error=deprecated-declarations)
endif()
