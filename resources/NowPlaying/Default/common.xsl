<?xml version="1.0" encoding="UTF-8"?>
<!-- What the now-playing pages share: their parameters, texts and the page around a body. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings" extension-element-prefixes="str">
  <xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat"/>
  <xsl:param name="template_path"/>
  <xsl:param name="mib_template_path"/>
  <xsl:param name="active_charset" select="'UTF-8'"/>
  <xsl:param name="use_last_fm" select="'0'"/>

  <xsl:variable name="T_NOFILE">Nothing is playing.</xsl:variable>
  <xsl:variable name="T_NOTINDB">The playing file is not in the library.</xsl:variable>
  <xsl:variable name="T_SUGGESTED">Suggested Tracks</xsl:variable>
  <xsl:variable name="T_FAVOURITES">Favourite Tracks</xsl:variable>
  <xsl:variable name="T_ALBUM">Album Tracks</xsl:variable>
  <xsl:variable name="T_LYRICS">Lyrics</xsl:variable>
  <xsl:variable name="T_FIRST">First played</xsl:variable>
  <xsl:variable name="T_LAST">Last played</xsl:variable>
  <xsl:variable name="T_COUNT">Times played</xsl:variable>

  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="body"/>
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" type="text/css" href="{concat('tavrin-page://', str:encode-uri(concat($template_path, 'ear.css'), false()))}"/>
      </head>
      <body>
        <xsl:copy-of select="$body"/>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
