#!/usr/bin/env node
// Messages written by a mail composer library (nodemailer, npm), as web sites, job boards and
// applicant tracking tools send them: HTML bodies with inline pictures, short fragments and
// links, tables and lists, character references, conditional comments; encoded attachment names
// (accents, RFC 2231 continuations, emoji); a calendar invitation; an application whose CV is an
// OpenDocument file and whose body says little. Written as nodemailer-*.eml beside this script;
// fabriquer.py then writes each message's truth (<name>.json) as Python's `email` reads it.
//
// Run: npm install nodemailer in any folder, then
//   NODE_PATH=<that folder>/node_modules node tests/data/monde/mails/composer.cjs
//   /usr/bin/python3 tests/data/monde/mails/fabriquer.py --verites
// The outputs are committed: the tests never run node.
'use strict';
const fs = require('fs');
const path = require('path');
const nodemailer = require('nodemailer');

const ICI = __dirname;
// A one-pixel PNG and a small fake PDF and ODT: what matters is their names and places.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const PDF = Buffer.from('%PDF-1.4\n% faux CV pour les essais\n%%EOF\n');
const ODT = Buffer.from('PK\u0003\u0004 faux ODT pour les essais');

// A text in Windows-1252, as older mail programs send their HTML.
function cp1252(t) {
    const hors = {'œ': 0x9C, 'Œ': 0x8C, '’': 0x92, '€': 0x80, '…': 0x85};
    return Buffer.from(Array.from(t, (c) => hors[c] !== undefined ? hors[c] : c.charCodeAt(0)));
}

const transport = nodemailer.createTransport({streamTransport: true, buffer: true, newline: 'windows'});

function entete(n) {
    return {
        to: 'recrutement@cabinet.fr',
        date: new Date(Date.UTC(2026, 11, 15, 9, n)),
        messageId: `<n${n}@nodemailer.exemple.fr>`,
        // Fixed boundaries would need a private option; the truth is made from the file itself.
    };
}

const messages = {
    'nodemailer-html-images-liees.eml': Object.assign(entete(1), {
        from: {name: 'Hélène Dupré', address: 'helene.dupre@exemple.fr'},
        subject: 'Candidature : assistante de direction bilingue',
        html: '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Candidature</title>'
            + '<style>p{margin:0} .x{color:#333}</style></head><body>'
            + '<p><img src="cid:logo@exemple" alt="logo"></p>'
            + '<p>Madame, Monsieur,</p><p>Assistante de direction depuis 6 ans, je vous adresse ma candidature '
            + 'pour le poste paru sur <a href="https://emploi.exemple.fr/offre/42">votre site</a>.</p>'
            + '<p>Je suis à votre disposition au <a href="tel:+33612345678">06 12 34 56 78</a> ou par '
            + '<a href="mailto:helene.dupre@exemple.fr">mail</a>.</p>'
            + '<p>Bien à vous,<br>Hélène <b>Dupré</b></p></body></html>',
        attachments: [
            {filename: 'logo.png', content: PNG, cid: 'logo@exemple'},
            {filename: 'CV Hélène Dupré.pdf', content: PDF},
        ],
    }),
    'nodemailer-fragments-courts.eml': Object.assign(entete(2), {
        from: {name: 'Luc Ba', address: 'luc.ba@exemple.fr'},
        subject: 'Re: poste de cariste',
        text: 'Bonjour,\nje suis OK pour le RDV de lundi à 9 h.\nLuc Ba\n',
        html: '<div>Bonjour,</div><div>je suis <b>OK</b> pour le <i>RDV</i> de <u>lundi</u> à 9&nbsp;h.</div>'
            + '<div>Vu sur <a href="https://www.exemple.fr">le site</a> et sur <a href="https://x.fr">X</a>.</div>'
            + '<div>CACES 1, 3 et 5 ; Permis B.</div><div>Luc <span>Ba</span></div>',
    }),
    'nodemailer-signature-tableau.eml': Object.assign(entete(3), {
        from: {name: 'Sarah Benali', address: 'sarah.benali@exemple.fr'},
        subject: 'Candidature spontanée - comptable',
        html: '<html><head><!--[if mso]><style>td{font-family:Arial}</style><![endif]--></head><body>'
            + '<p>Bonjour,</p><p>Comptable confirm&eacute;e (7&nbsp;ans), je vous propose mes services&#8239;: '
            + 'bilans, TVA, paie.</p><ul><li>Sage</li><li>Cegid</li><li>Excel &amp; VBA</li></ul>'
            + '<table><tr><td><b>Sarah Benali</b></td><td>Comptable</td></tr>'
            + '<tr><td>12 rue des Lilas</td><td>49000 Angers</td></tr>'
            + '<tr><td>T&eacute;l.</td><td>02&#160;41&#160;00&#160;00&#160;00</td></tr></table>'
            + '<p>L&rsquo;&eacute;quipe m&#x2019;int&eacute;resse&hellip; &laquo;&nbsp;vraiment&nbsp;&raquo;.</p>'
            + '<script>var x = "ne pas lire";</script></body></html>',
    }),
    'nodemailer-noms-encodes.eml': Object.assign(entete(4), {
        from: {name: 'Zoé Nguyễn', address: 'zoe.nguyen@exemple.fr'},
        subject: 'Candidature – développeuse 🚀 full-stack',
        text: 'Bonjour,\nvous trouverez mon CV et ma lettre de motivation ci-joints.\nZoé Nguyễn\n',
        attachments: [
            {filename: 'CV Zoé Nguyễn – développeuse full-stack (version française, décembre 2026).pdf', content: PDF},
            {filename: 'Lettre de motivation 🚀.pdf', content: PDF},
        ],
    }),
    'nodemailer-invitation.eml': Object.assign(entete(5), {
        from: {name: 'Cabinet Duranval', address: 'agenda@duranval.fr'},
        subject: 'Invitation : entretien avec Mme Lefèvre',
        text: "Bonjour,\nvous êtes invité à l'entretien du 18 décembre à 14 h 30.\n",
        html: "<p>Bonjour,</p><p>vous êtes invité à l'entretien du <b>18 décembre</b> à 14&nbsp;h&nbsp;30.</p>",
        icalEvent: {
            method: 'REQUEST',
            content: 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Exemple//FR\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n'
                + 'UID:entretien-42@duranval.fr\r\nDTSTAMP:20261215T090000Z\r\nDTSTART:20261218T133000Z\r\n'
                + 'DTEND:20261218T143000Z\r\nSUMMARY:Entretien avec Mme Lefèvre\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n',
        },
    }),
    'nodemailer-cv-odt.eml': Object.assign(entete(6), {
        from: {name: 'Sarah Benali', address: 'sarah.benali@exemple.fr'},
        subject: 'CV comptable',
        text: 'Bonjour,\n\nci-joint mon CV.\n\nSarah Benali\n',
        attachments: [{filename: 'Sarah Benali.odt', content: ODT, contentType: 'application/vnd.oasis.opendocument.text'}],
    }),
    'nodemailer-html-windows-1252.eml': Object.assign(entete(7), {
        from: {name: 'François Noël', address: 'francois.noel@exemple.fr'},
        subject: 'Réponse à l’offre de chef de chantier',
        text: 'Bonjour,\nchef de chantier gros œuvre, 15 ans d’expérience.\n',
        alternatives: [{
            contentType: 'text/html; charset=windows-1252',
            contentTransferEncoding: 'quoted-printable',
            content: cp1252('<p>Bonjour,</p><p>Chef de chantier gros œuvre, 15 ans d’expérience ; '
                + 'mobile en Île-de-France.</p>'),
        }],
    }),
};

(async () => {
    for (const [nom, message] of Object.entries(messages)) {
        const info = await transport.sendMail(message);
        fs.writeFileSync(path.join(ICI, nom), info.message);
        console.log(nom);
    }
})();
