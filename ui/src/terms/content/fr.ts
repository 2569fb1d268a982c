import { terms } from './types';

export const fr = terms('14 octobre 2025', [
  ["Conditions d'utilisation de Vantelor", "Ces conditions régissent votre utilisation de Vantelor, une application de bureau pour enregistrer, monter et exporter des vidéos d'écran. En choisissant « J'accepte », vous les acceptez."],
  ['Article 1 (Définitions)', "« Service » désigne l'application Vantelor et ses mises à jour ; « Utilisateur », toute personne qui l'installe ou l'utilise ; « Contenu », les enregistrements et fichiers qu'un Utilisateur crée avec elle."],
  ['Article 2 (Acceptation et modifications)', "Nous pouvons modifier ces conditions. Les conditions modifiées s'appliquent dès leur publication, et continuer à utiliser le Service vaut acceptation."],
  ["Article 3 (Licence d'utilisation)", "Nous vous accordons une licence personnelle, non exclusive et non transférable pour installer et utiliser le Service sur les appareils que vous possédez ou contrôlez."],
  ['Article 4 (Vos enregistrements)', "Vos enregistrements restent sur votre appareil et vous appartiennent. Nous ne les recevons que si vous choisissez de nous les envoyer."],
  ['Article 5 (Usage licite)', "Vous ne devez pas utiliser le Service pour enregistrer des personnes, des réunions ou des œuvres sans le consentement ou les droits exigés par la loi."],
  ['Article 6 (Comportements interdits)', "Vous ne devez pas désassembler, revendre ou redistribuer le Service hors des cas permis par la loi, ni l'utiliser pour nuire à autrui ou à ses systèmes."],
  ['Article 7 (Confidentialité)', "Le Service envoie des statistiques d'utilisation anonymes et des rapports de plantage pour nous aider à l'améliorer. Ils ne contiennent jamais vos enregistrements."],
  ['Article 8 (Mises à jour)', "Le Service peut rechercher et installer des mises à jour. Certaines peuvent être nécessaires pour continuer à l'utiliser."],
  ['Article 9 (Composants open source)', "Certaines parties du Service sont des logiciels libres soumis à leurs propres licences, listées dans la fenêtre Paramètres."],
  ['Article 10 (Assistance et contact)', "Vous pouvez nous joindre via le formulaire de contact de la fenêtre Paramètres. Nous répondons par e-mail."],
  ['Article 11 (Exclusion de garantie)', "Le Service est fourni « en l'état », sans garantie d'aucune sorte, dans la mesure permise par la loi."],
  ['Article 12 (Limitation de responsabilité)', "Dans la mesure permise par la loi, nous ne sommes pas responsables des enregistrements, données ou profits perdus, ni des dommages indirects liés à l'utilisation du Service."],
  ['Article 13 (Résiliation)', "Vous pouvez cesser d'utiliser le Service à tout moment en le désinstallant. Nous pouvons mettre fin à votre licence en cas de manquement à ces conditions."],
  ['Article 14 (Droit applicable)', "Ces conditions sont régies par le droit du lieu d'établissement du fournisseur, sans égard aux règles de conflit de lois."],
  ['Article 15 (Dispositions diverses)', "Si une disposition est jugée inapplicable, les autres restent en vigueur. Ces conditions constituent l'accord complet entre vous et nous concernant le Service."],
]);
