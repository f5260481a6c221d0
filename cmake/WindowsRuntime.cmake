# What Kestros.dll and the test programs need beside them at run time on
# Windows, copied into bin/ next to them: the Qt libraries and plug-ins, the
# compiler's run-time libraries and Qt's Portuguese translations. The zip that
# scripts/build-windows.sh makes is taken from this folder.
set(_bin ${KESTROS_WINDOWS_BIN})
set(_qt ${KESTROS_MINGW_PREFIX})

set(KESTROS_WINDOWS_QT_DLLS Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll Qt6Charts.dll)
set(KESTROS_WINDOWS_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
file(GLOB _imageformats RELATIVE ${_qt}/plugins ${_qt}/plugins/imageformats/*.dll)
list(APPEND KESTROS_WINDOWS_PLUGINS ${_imageformats})
set(KESTROS_WINDOWS_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The compiler's ${dll} was not found")
  endif()
  list(APPEND KESTROS_WINDOWS_RUNTIME ${_path})
endforeach()
set(KESTROS_WINDOWS_TRANSLATIONS /usr/share/qt6/translations/qtbase_pt_BR.qm)
foreach(qm ${KESTROS_WINDOWS_TRANSLATIONS})
  if(NOT EXISTS ${qm})
    message(FATAL_ERROR "${qm} is missing: install qt6-translations-l10n")
  endif()
endforeach()

set(_copies)
foreach(dll ${KESTROS_WINDOWS_QT_DLLS} Qt6Test.dll)
  list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt}/bin/${dll} ${_bin}/${dll})
endforeach()
# The tests run on the offscreen platform.
foreach(plugin ${KESTROS_WINDOWS_PLUGINS} platforms/qoffscreen.dll)
  get_filename_component(_dir ${plugin} DIRECTORY)
  list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E make_directory ${_bin}/${_dir}
                      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt}/plugins/${plugin} ${_bin}/${plugin})
endforeach()
foreach(file ${KESTROS_WINDOWS_RUNTIME})
  list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${_bin}/)
endforeach()
list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E make_directory ${_bin}/translations)
foreach(qm ${KESTROS_WINDOWS_TRANSLATIONS})
  list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qm} ${_bin}/translations/)
endforeach()
add_custom_target(kestros_windows_runtime ALL ${_copies} VERBATIM)

# What the zip holds, relative to bin/ (scripts/build-windows.sh reads it).
set(_manifest Kestros.dll ${KESTROS_WINDOWS_QT_DLLS} ${KESTROS_WINDOWS_PLUGINS})
foreach(file ${KESTROS_WINDOWS_RUNTIME} ${KESTROS_WINDOWS_TRANSLATIONS})
  get_filename_component(_name ${file} NAME)
  if(file MATCHES "\\.qm$")
    set(_name translations/${_name})
  endif()
  list(APPEND _manifest ${_name})
endforeach()
list(JOIN _manifest "\n" _manifest_text)
file(WRITE ${CMAKE_BINARY_DIR}/kestros-zip.txt "${_manifest_text}\n")
