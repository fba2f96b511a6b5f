# Packs one HTML page (UTF-8, pictures drawn in its style sheet or inline SVG) into a web
# archive (MHTML) that the browser opens as a single file.
# Usage: cmake -DENTREE=page.html -DSORTIE=archive.mht -P mhtml.cmake
file(READ "${ENTREE}" _page)
string(REPLACE "\r\n" "\n" _page "${_page}")
string(REPLACE "\n" "\r\n" _page "${_page}")
set(_limite "----=_Orvelle_Manuel_5")
set(_mht "From: <Orvelle>\r\n")
string(APPEND _mht "Subject: Orvelle V5 - Manuel d'utilisation\r\n")
string(APPEND _mht "MIME-Version: 1.0\r\n")
string(APPEND _mht "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"${_limite}\"\r\n\r\n")
string(APPEND _mht "--${_limite}\r\n")
string(APPEND _mht "Content-Type: text/html; charset=\"utf-8\"\r\n")
string(APPEND _mht "Content-Transfer-Encoding: binary\r\n")
string(APPEND _mht "Content-Location: https://aide.orvelle.invalid/aideorv5.html\r\n\r\n")
string(APPEND _mht "${_page}\r\n")
string(APPEND _mht "--${_limite}--\r\n")
file(WRITE "${SORTIE}" "${_mht}")
