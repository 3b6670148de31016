<?xml version="1.0" encoding="UTF-8"?>
<!-- Replaced at start by the texts of the active language; the English texts of common.xsl stand until then. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
</xsl:stylesheet>
