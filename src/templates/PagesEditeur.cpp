/*
 * Builds the two HTML pages of the template editor and puts them on disk for the window to load.
 * Each page is a constant text with a marker, which is replaced by the script functions both pages
 * share; the finished text is compared with the file on disk and written only when they differ. At
 * run time the window places a text in a hidden element and calls a page function, which carries
 * it into the frame or brings the frame's HTML back into a hidden element. The window has to set
 * politiqueImages before SetHTML(), since the policy is composed at each write into the frame.
 */
#include "templates/PagesEditeur.h"

#include "platform/Paths.h"

#include <QFile>

namespace orv {

namespace {

// The template lives in a sandboxed frame (same origin so the page may edit it, no scripts),
// written by the page with a policy first: no script, frame or request of any kind except
// pictures from files, data and the address the window gives in `politiqueImages`.
const char* const kCommun = R"JS(
var politiqueImages = "";
function cadre() { return document.getElementById('zone').contentDocument; }
function ecrire(html) {
  var d = cadre();
  var politique = "default-src 'none'; style-src 'unsafe-inline'; font-src data:; img-src file: data:" +
                  (politiqueImages ? " " + politiqueImages : "");
  d.open();
  d.write('<meta id="orv-csp" http-equiv="Content-Security-Policy" content="' + politique + '">' + html);
  d.close();
  var m = d.getElementById('orv-csp');
  if (m) m.setAttribute('data-orv', '1');
}
function lire() {
  var d = cadre();
  var copie = d.documentElement.cloneNode(true);
  var metas = copie.querySelectorAll('meta[data-orv]');
  for (var i = 0; i < metas.length; i++) metas[i].parentNode.removeChild(metas[i]);
  return copie.outerHTML;
}
)JS";

// The raw string needs its own delimiter, because attributes such as onclick="commande('bold')"
// contain the two characters that would end a plain one. SetHTML() turns editing on again after
// each write, as the write replaces the frame's document. GetXHTML() and GetText() both overwrite
// "htmlcontent", so their result must be read before the next call. An insertion goes to the
// caret, or to the end of the body when the frame has no selection yet. The size list returns to
// its first entry so that the same size can be chosen twice in a row.
const char* const kEditeur = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Editeur</title>
<style>
html, body { margin: 0; height: 100%; font-family: Arial, sans-serif; background: #ACC7E9; }
#barre { height: 30px; padding: 2px 4px; background: #E0EAFF; box-sizing: border-box; }
#barre button { height: 24px; min-width: 26px; margin-right: 2px; }
#zone { width: 100%; height: calc(100% - 30px); border: 0; background: white; display: block; }
.cache { display: none; }
</style></head>
<body>
<div id="barre">
<button onclick="commande('bold')"><b>G</b></button><button onclick="commande('italic')"><i>I</i></button><button onclick="commande('underline')"><u>S</u></button>
<button onclick="commande('justifyLeft')">&#8676;</button><button onclick="commande('justifyCenter')">&#8596;</button><button onclick="commande('justifyRight')">&#8677;</button>
<button onclick="commande('insertUnorderedList')">&#8226;</button><button onclick="commande('insertOrderedList')">1.</button>
<select onchange="commande('fontSize', this.value); this.selectedIndex = 0"><option>Taille</option><option value="1">8</option><option value="2">10</option><option value="3">12</option><option value="4">14</option><option value="5">18</option><option value="6">24</option></select>
<input type="color" onchange="commande('foreColor', this.value)">
</div>
<iframe id="zone" sandbox="allow-same-origin" srcdoc=""></iframe>
<textarea id="htmlcontent" class="cache"></textarea>
<div id="htmlvar" class="cache"></div>
<div id="imgsrc" class="cache"></div>
<script>
%COMMUN%
function activer() { cadre().designMode = 'on'; }
function commande(c, v) { cadre().execCommand(c, false, v || null); }
function SetHTML() { ecrire(document.getElementById('htmlcontent').value); activer(); }
function GetXHTML() { document.getElementById('htmlcontent').value = lire(); }
function GetText() { document.getElementById('htmlcontent').value = cadre().body ? cadre().body.innerText : ''; }
function inserer(c, v) {
  document.getElementById('zone').contentWindow.focus();
  var d = cadre();
  var s = d.getSelection();
  if (!s || s.rangeCount === 0) {
    var r = d.createRange();
    r.selectNodeContents(d.body);
    r.collapse(false);
    s.removeAllRanges();
    s.addRange(r);
  }
  d.execCommand(c, false, v);
}
function InsertVar() { inserer('insertText', document.getElementById('htmlvar').textContent); }
// The fragment arrives as text: it is parsed only inside the editing frame, which runs no script.
function InsertHtml() { inserer('insertHTML', document.getElementById('htmlvar').textContent); }
function InsertImage() { inserer('insertImage', document.getElementById('imgsrc').textContent); }
document.getElementById('zone').addEventListener('load', activer);
ecrire('<html><head><title></title></head><body></body></html>');
activer();
</script>
</body></html>
)HTML";

// Editing stays off here, so the fields can be filled in. What a user types or ticks lives in the
// fields' state and not in the markup, which is why ChargerContenu() copies it into attributes
// before it calls lire(). Its result goes to "contenu", and "htmlcontent" keeps the template as it
// was given.
const char* const kFormulaire = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Formulaire</title>
<style>
html, body { margin: 0; height: 100%; background: #ACC7E9; }
#zone { width: 100%; height: 100%; border: 0; background: white; display: block; }
.cache { display: none; }
</style></head>
<body>
<iframe id="zone" sandbox="allow-same-origin allow-forms" srcdoc=""></iframe>
<textarea id="contenu" class="cache"></textarea>
<textarea id="htmlcontent" class="cache"></textarea>
<script>
%COMMUN%
function SetHTML() { ecrire(document.getElementById('htmlcontent').value); }
// The entered values become the fields' own attributes, so that the HTML keeps them.
function ChargerContenu() {
  var d = cadre();
  var champs = d.querySelectorAll('input, textarea, select');
  for (var i = 0; i < champs.length; i++) {
    var c = champs[i];
    if (c.tagName === 'TEXTAREA') { c.textContent = c.value; }
    else if (c.tagName === 'SELECT') {
      for (var j = 0; j < c.options.length; j++) {
        if (c.options[j].selected) c.options[j].setAttribute('selected', 'selected');
        else c.options[j].removeAttribute('selected');
      }
    } else if (c.type === 'checkbox' || c.type === 'radio') {
      if (c.checked) c.setAttribute('checked', 'checked'); else c.removeAttribute('checked');
    } else { c.setAttribute('value', c.value); }
  }
  document.getElementById('contenu').value = lire();
}
</script>
</body></html>
)HTML";

// Both pages hold the marker once, inside their script element, ahead of the code that calls the
// shared functions.
QString avecCommun(const char* page)
{
    return QString::fromUtf8(page).replace(QStringLiteral("%COMMUN%"), QString::fromUtf8(kCommun));
}

// True when the file holds exactly this text at the end, whether or not it had to be written.
bool ecrireSiDifferent(const QString& chemin, const QString& texte)
{
    QFile f(chemin);
    const QByteArray octets = texte.toUtf8();
    // Bytes are compared without any newline conversion. A page already up to date counts as
    // success without a write, so a read-only program folder still serves when its pages are
    // current. A missing file fails to open and goes on to the write.
    if (f.open(QIODevice::ReadOnly) && f.readAll() == octets)
        return true;
    // Ends the reading before the same path is opened for writing; it does nothing when the open
    // failed.
    f.close();
    QFile w(chemin);
    // Truncating keeps the tail of a longer old page from remaining after the new text. A partial
    // write gives false, as a failed open does.
    return w.open(QIODevice::WriteOnly | QIODevice::Truncate) && w.write(octets) == octets.size();
}

}

QString pageEditeur() { return avecCommun(kEditeur); }
QString pageFormulaire() { return avecCommun(kFormulaire); }

QString installerPagesEditeur(const QString& dossier)
{
    // The second page is tried only once the first is in place; a failure of either one sends both
    // to the temporary folder, so the returned folder is meant for the pair.
    if (ecrireSiDifferent(dossier + QStringLiteral("/editor.html"), pageEditeur())
        && ecrireSiDifferent(dossier + QStringLiteral("/DHTML.html"), pageFormulaire()))
        return dossier;
    const QString temp = platform::privateTempFolder();
    ecrireSiDifferent(temp + QStringLiteral("/editor.html"), pageEditeur());
    ecrireSiDifferent(temp + QStringLiteral("/DHTML.html"), pageFormulaire());
    return temp;
}

}
